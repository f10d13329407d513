#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

#include "sandbox.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's own words when an object is used from a thread it does not belong
// to: each of them is a fault of the code under test, and the test fails.
bool isThreadWarning(const QString& message) {
  return message.contains(QLatin1String("different thread")) || message.contains(QLatin1String("another thread")) ||
         message.contains(QLatin1String("outside the GUI thread")) ||
         message.contains(QLatin1String("must be created in the GUI thread"));
}

// Qt's painter warnings: two painters on one device, a painter used after
// its end. Each is a fault of a paint routine, and the test fails.
bool isPainterWarning(const QString& message) {
  return message.startsWith(QLatin1String("QPainter::")) || message.contains(QLatin1String("Painter not active"));
}

void failOnFaultWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && isThreadWarning(message))
    ADD_FAILURE() << "Qt warned of a thread fault: " << message.toStdString();
  if (type != QtDebugMsg && type != QtInfoMsg && isPainterWarning(message))
    ADD_FAILURE() << "Qt warned of a painter fault: " << message.toStdString();
  if (qtDefaultHandler) qtDefaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  tarvano::test::enterSandbox();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  qtDefaultHandler = qInstallMessageHandler(failOnFaultWarnings);
  // As the host: no Qt::AA_ShareOpenGLContexts; the first web view shares
  // the GL contexts itself.
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
