/*
 * Paints a page with two centred lines, a title and a message, and can carry a back bar on top.
 * The failed flag selects which pair of texts is painted. The bar is placed by hand, without a
 * layout, so setOnBack() and resizeEvent() both set its geometry.
 */
#include "common_widgets/placeholder_page.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QStringList>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/translate.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::routing {

PlaceholderPage::PlaceholderPage(QString pageName, QString location, QWidget* parent)
    : QWidget(parent), pageName_(std::move(pageName)), location_(std::move(location)) {
  // Reads the member, because the parameter has already been moved from.
  setObjectName(pageName_);
}

void PlaceholderPage::setOnBack(std::function<void()> onBack) {
  // Deleting the old bar also removes its Escape shortcut, which is its child, so a replaced
  // action cannot fire again.
  delete bar_;
  bar_ = nullptr;
  if (!onBack) return;
  auto* bar = new widgets::CommonAppBar(QString(), this);
  bar->setOnBack(onBack);
  bar->setGeometry(0, 0, width(), widgets::CommonAppBar::kPreferredHeight);
  // A child added to a page already on screen stays hidden until it is shown.
  bar->show();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), bar);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, bar, [onBack] { onBack(); });
  bar_ = bar;
}

QString PlaceholderPage::readableTitle(const QString& pageName) {
  QStringList words;
  QString word;
  for (const QChar c : pageName) {
    // Each capital starts a new word, so "PDFPage" splits into P, D, F and Page and reads "P D F".
    if (c.isUpper() && !word.isEmpty()) {
      words << word;
      word.clear();
    }
    word += c;
  }
  if (!word.isEmpty()) words << word;
  static const QStringList typeWords = {QStringLiteral("Page"), QStringLiteral("Screen"), QStringLiteral("Mobile"),
                                        QStringLiteral("Mac")};
  while (words.size() > 1 && typeWords.contains(words.last())) words.removeLast();
  return words.join(QLatin1Char(' '));
}

void PlaceholderPage::setFailed(bool failed) {
  failed_ = failed;
  update();
}

QAbstractButton* PlaceholderPage::backButton() const {
  // The cast holds because setOnBack() stores nothing but a CommonAppBar in bar_.
  return bar_ ? static_cast<widgets::CommonAppBar*>(bar_)->backButton() : nullptr;
}

void PlaceholderPage::resizeEvent(QResizeEvent*) {
  if (bar_) bar_->setGeometry(0, 0, width(), widgets::CommonAppBar::kPreferredHeight);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), styles::Styles::current().scaffoldBackground);

  const styles::TextStyle title = styles::AppText::heading(this);
  const styles::TextStyle body = styles::AppText::bodySmall(this);
  const QFontMetrics titleMetrics(title.font());
  const QFontMetrics bodyMetrics(body.font());
  const int gap = 8;
  const int total = titleMetrics.height() + gap + bodyMetrics.height();
  // Centres both lines as one block: with heights of 24 and 16 and the gap of 8, a page 400 high
  // starts the title at 176 and the message at 208.
  QRect line(0, (height() - total) / 2, width(), titleMetrics.height());

  p.setFont(title.font());
  p.setPen(title.color);
  // The route and the type name are for developers: a person reads the
  // screen's name in words.
  p.drawText(line, Qt::AlignCenter,
             failed_ ? widgets::translated(QStringLiteral("page_failed_title"), this) : readableTitle(pageName_));
  line.translate(0, titleMetrics.height() + gap);
  line.setHeight(bodyMetrics.height());
  p.setFont(body.font());
  p.setPen(body.color);
  p.drawText(line, Qt::AlignCenter,
             widgets::translated(QString::fromLatin1(failed_ ? "page_failed_body" : "placeholder_still_to_come"), this));
}

}  // namespace tarvano::routing
