#include "platform/Log.h"
#include "platform/net/WebView.h"
#include "tools/devserver/DeviceServerSimulator.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

// The web view: which addresses it loads, what it does with redirects, failures and large
// pages, and that the device server's fence page shows with its picture.
class tst_WebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allowedAddresses_data();
    void allowedAddresses();
    void refusedAddressLoadsNothing();
    void fencePageShowsWithItsPicture();
    void redirectsStayOnTheServer();
    void failuresShowAMessage_data();
    void failuresShowAMessage();
    void newerLoadWins();

private:
    QString local(const char* path) const
    {
        return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    bool load(const QString& url);

    QHttpServer m_server;
    int m_port = 0;
    int m_hits = 0;
    QNetworkAccessManager m_network;
    std::unique_ptr<WebView> m_view;
    std::unique_ptr<Log::Capture> m_log;
    Log::Quiet m_quiet;
};

void tst_WebView::initTestCase()
{
    m_server.route("/page", [this] {
        ++m_hits;
        return QHttpServerResponse("text/html",
                                   "<html><head><title>Hello</title></head><body><p>plain "
                                   "words</p><script>document.write('x')</script></body></html>");
    });
    m_server.route("/jump-away", [this] {
        ++m_hits;
        QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
        response.setHeader("Location", "http://192.0.2.1:9/elsewhere");
        return response;
    });
    m_server.route("/jump-home", [this] {
        ++m_hits;
        QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
        response.setHeader("Location", QString("http://127.0.0.1:%1/page").arg(m_port).toUtf8());
        return response;
    });
    m_server.route("/missing", [] {
        return QHttpServerResponse("text/html", "<h1>gone</h1>",
                                   QHttpServerResponse::StatusCode::NotFound);
    });
    m_server.route("/huge", [] {
        return QHttpServerResponse("text/html", QByteArray(WebView::MaxPageBytes + 4096, 'a'));
    });
    m_port = m_server.listen(QHostAddress::LocalHost);
    QVERIFY(m_port > 0);
}

void tst_WebView::init()
{
    m_view = std::make_unique<WebView>();
    m_view->resize(320, 180);
    m_view->setNetworkAccessManager(&m_network);
    m_view->setAllowedServer(QUrl(QString("http://127.0.0.1:%1").arg(m_port)));
    m_view->show();
    m_hits = 0;
    m_log = std::make_unique<Log::Capture>();
}

void tst_WebView::cleanup()
{
    m_log.reset();
    m_view.reset();
}

bool tst_WebView::load(const QString& url)
{
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);
    m_view->loadRequest(QUrl(url));
    if (finished.isEmpty() && !finished.wait(10000))
        return false;
    return finished.first().first().toBool();
}

void tst_WebView::allowedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("allowed");
    const QString server = "http://127.0.0.1:8808";
    QTest::newRow("the fence page") << "http://127.0.0.1:8808/TestMap.php?wl=500" << server << true;
    QTest::newRow("https on the same host and port") << "https://127.0.0.1:8808/" << server << true;
    QTest::newRow("capitals") << "HTTP://127.0.0.1:8808/x" << server << true;
    QTest::newRow("default port both ways") << "http://dev.example:80/a"
                                            << "http://dev.example" << true;
    QTest::newRow("another port") << "http://127.0.0.1:8809/" << server << false;
    QTest::newRow("another host") << "http://example.com:8808/" << server << false;
    QTest::newRow("user part hiding the host")
        << "http://127.0.0.1:8808@evil.example/" << server << false;
    QTest::newRow("file") << "file:///etc/passwd" << server << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << server << false;
    QTest::newRow("data") << "data:text/html,<p>hi</p>" << server << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1:8808/" << server << false;
    QTest::newRow("relative") << "TestMap.php?wl=30" << server << false;
    QTest::newRow("empty") << "" << server << false;
    QTest::newRow("no server set") << "http://127.0.0.1:8808/"
                                   << "" << false;
    QTest::newRow("server not on the web") << "file:///x"
                                           << "file:///x" << false;
}

void tst_WebView::allowedAddresses()
{
    QFETCH(QString, url);
    QFETCH(QString, server);
    QFETCH(bool, allowed);
    QCOMPARE(WebView::isAllowed(QUrl(url), QUrl(server)), allowed);
}

void tst_WebView::refusedAddressLoadsNothing()
{
    QVERIFY(load(local("/page")));
    QVERIFY(m_view->plainText().contains("plain words"));
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);
    QVERIFY(!m_view->loadRequest(QUrl("file:///etc/hostname")));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!m_view->isLoading());
    QVERIFY(m_view->plainText().trimmed().isEmpty());
    QCOMPARE(m_view->title(), QString());
    QVERIFY(m_log->contains("web view: refused file:///etc/hostname"));
    QVERIFY(!m_view->loadRequest(QUrl(QString("http://localhost:%1/page").arg(m_port))));
    QCOMPARE(m_hits, 1);
}

void tst_WebView::fencePageShowsWithItsPicture()
{
    DeviceServerSimulator sim;
    QVERIFY(sim.listen() > 0);
    m_view->setAllowedServer(sim.baseUrl());
    QVERIFY(load(sim.baseUrl().toString() + "/TestMap.php?wl=500&lng=120.155100&lat=30.274100"));
    QVERIFY(!m_view->hasFailed());
    QCOMPARE(m_view->title(), QString("电子围栏 500 m"));
    QCOMPARE(m_view->pictureCount(), 1);
    // The picture fills the view's height and is centred: the device's red dot in the
    // middle, the page's pale green at the side.
    const QImage shot = m_view->grab().toImage();
    const QColor middle = shot.pixelColor(160, 90);
    QVERIFY2(middle.red() > 150 && middle.green() < 100, qPrintable(middle.name()));
    QCOMPARE(shot.pixelColor(5, 90), QColor("#eef3ee"));
}

void tst_WebView::redirectsStayOnTheServer()
{
    QVERIFY(load(local("/jump-home")));
    QCOMPARE(m_view->title(), QString("Hello"));
    QVERIFY(!m_view->plainText().contains("document.write"));
    QCOMPARE(m_hits, 2);

    QVERIFY(!load(local("/jump-away")));
    QVERIFY(m_view->hasFailed());
    QVERIFY(m_log->contains("web view: refused http://192.0.2.1:9/elsewhere"));
}

void tst_WebView::failuresShowAMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("not found") << "/missing";
    QTest::newRow("too large") << "/huge";
}

void tst_WebView::failuresShowAMessage()
{
    QFETCH(QString, path);
    QVERIFY(!load(local(qPrintable(path))));
    QVERIFY(m_view->hasFailed());
    QCOMPARE(m_view->plainText().trimmed(), QString("页面加载失败"));
    QVERIFY(!m_view->plainText().contains("gone"));
}

void tst_WebView::newerLoadWins()
{
    DeviceServerSimulator sim;
    QVERIFY(sim.listen() > 0);
    // The first answer is held back longer than any test runs: only the newer load can end.
    sim.addFault(SimFault::delay(600000, "/TestMap.php"));
    m_view->setAllowedServer(sim.baseUrl());
    QSignalSpy finished(m_view.get(), &WebView::loadFinished);
    m_view->loadRequest(QUrl(sim.baseUrl().toString() + "/TestMap.php?wl=100&lng=1&lat=2"));
    QTRY_COMPARE(sim.requestsTo("/TestMap.php").size(), 1);
    m_view->loadRequest(QUrl(sim.baseUrl().toString() + "/TestMap.php?wl=200&lng=1&lat=2"));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_view->title(), QString("电子围栏 200 m"));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(!m_view->isLoading());
}

QTEST_MAIN(tst_WebView)
#include "tst_WebView.moc"
