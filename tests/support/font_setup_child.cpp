// One start of the app's font set-up beside text layout in the Indian
// scripts on the window's thread, as the start-up's first screens lay it
// out. fontconfig's configuration must not change while another thread
// lays text out with it; a start that broke that rule died now and then
// inside fontconfig. Run many times by the styles tests; exits 0.

#include <QApplication>
#include <QFont>
#include <QTextLayout>
#include <QTimer>

#include "styles/app_fonts.h"

namespace {

// Text of every script the app shows, in families that fall back through
// fontconfig to the Noto faces.
const char* const kTexts[] = {
    "नमस्ते, आज का पंचांग", "आजचे पंचांग", "આજનું પંચાંગ", "இன்றைய பஞ்சாங்கம்",
    "నేటి పంచాంగం", "ಇಂದಿನ ಪಂಚಾಂಗ", "আজকের পঞ্জিকা", "Tarvano Astrology",
};

void layOut(int round) {
  for (const char* text : kTexts) {
    QFont font(round % 2 ? QStringLiteral("Poppins") : QStringLiteral("Cinzel"));
    font.setPixelSize(12 + round % 9);
    QTextLayout layout(QString::fromUtf8(text), font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int round = 0;
  QTimer layouts;
  QObject::connect(&layouts, &QTimer::timeout, [&round] { layOut(round++); });
  layouts.start(0);
  // The set-up as the start-up runs it, a turn after text began to be laid out.
  QTimer::singleShot(0, [] { tarvano::styles::AppFonts::ensureRegistered(); });
  QTimer::singleShot(120, &app, [] { QCoreApplication::exit(0); });
  return QApplication::exec();
}
