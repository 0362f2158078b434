#include <QMdiArea>
#include <QtTest>

#include "app/ui/main_window.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensAsAnEmptyMultipleDocumentFrame() {
    kestron::ui::Tmainform window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestron for Windows"));
    auto* mdi = qobject_cast<QMdiArea*>(window.centralWidget());
    QVERIFY(mdi != nullptr);
    QVERIFY(mdi->subWindowList().isEmpty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
