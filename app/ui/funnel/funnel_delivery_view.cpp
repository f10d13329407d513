/*
 * Builds the page that hands over a finished kundali report: a scrolling column of cards over a
 * painted night sky. What reaches outside the page, such as the download, the report shelf and the
 * browser, comes as functions from funnelDeliveryServicesProvider. The action bar holds the page's
 * only changing state: provider changes lead to rebuild(), which ends in showState(), and
 * showState() sets the button and message from downloading_ and message_. A click runs
 * startDownload(), and the service reports back through a callback that may come after the page is
 * gone. Qt parents own the widgets.
 */
#include "ui/funnel/funnel_delivery_view.h"

#include "ui/funnel/funnel_card.h"
#include "ui/funnel/funnel_pdf_service.h"
#include "ui/funnel/funnel_report_shelf.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "extensions/app_assets.h"
#include "features/funnel/funnel_link.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/funnel_session_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/route_inputs.h"
#include "features/pdf/pdf_export_state.h"
#include "chart/chart_settings.h"

namespace tarvano::funnel {
namespace {

using namespace palette;
// The inner width from which cards use two columns. Resize handlers see the outer width and must
// take off the card's padding of 2 x 18 px before comparing with it.
constexpr int kNarrowCard = 400;

QLabel* text(const QString& content, int size, const QColor& color, QWidget* parent, int weight = 400) {
  return funnelLabel(content, size, color, parent, weight);
}

// The page's English texts in the language of the screen.
QString inLanguage(const QString& english, const QWidget* context) { return widgets::translated(english, context); }

// A missing value, blanks and the placeholder "---" all become an empty string, so callers need
// only one isEmpty() test; other text comes back trimmed.
QString cleaned(const std::optional<std::string>& value) {
  if (!value) return {};
  const QString t = QString::fromStdString(*value).trimmed();
  return t == QStringLiteral("---") ? QString() : t;
}

// The small gold icons of the card headings.
enum class Mark { book, sparkle, phone, translate };

// A square icon drawn with strokes, in fractions of its own width so that it suits any size: at 17
// px the pen is 1.7 px wide. The sparkle alone is filled, which is why it alone sets a brush.
class MarkIcon final : public QWidget {
 public:
  MarkIcon(Mark mark, int size, QColor color, QWidget* parent) : QWidget(parent), mark_(mark), color_(color) {
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = width();
    p.setPen(QPen(color_, s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (mark_) {
      case Mark::book:
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.12, s * 0.64, s * 0.76), s * 0.06, s * 0.06);
        p.drawLine(QPointF(s * 0.34, s * 0.12), QPointF(s * 0.34, s * 0.88));
        break;
      case Mark::sparkle: {
        QPainterPath star;
        star.moveTo(s * 0.5, s * 0.08);
        star.quadTo(s * 0.56, s * 0.44, s * 0.92, s * 0.5);
        star.quadTo(s * 0.56, s * 0.56, s * 0.5, s * 0.92);
        star.quadTo(s * 0.44, s * 0.56, s * 0.08, s * 0.5);
        star.quadTo(s * 0.44, s * 0.44, s * 0.5, s * 0.08);
        p.setBrush(color_);
        p.drawPath(star);
        break;
      }
      case Mark::phone:
        p.drawRoundedRect(QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.84), s * 0.08, s * 0.08);
        p.drawPoint(QPointF(s * 0.5, s * 0.78));
        break;
      case Mark::translate:
        p.drawLine(QPointF(s * 0.1, s * 0.25), QPointF(s * 0.55, s * 0.25));
        p.drawLine(QPointF(s * 0.32, s * 0.12), QPointF(s * 0.32, s * 0.25));
        p.drawLine(QPointF(s * 0.18, s * 0.55), QPointF(s * 0.46, s * 0.3));
        p.drawLine(QPointF(s * 0.52, s * 0.9), QPointF(s * 0.7, s * 0.45));
        p.drawLine(QPointF(s * 0.7, s * 0.45), QPointF(s * 0.9, s * 0.9));
        break;
    }
  }

 private:
  Mark mark_;
  QColor color_;
};

// Takes the English title and translates it here, so callers must not pass a text already
// translated. The stretch on the label gives it the rest of the row, where it can wrap in longer
// languages.
QWidget* sectionTitle(const QString& title, Mark mark, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(new MarkIcon(mark, 17, gold, row));
  h->addWidget(text(inLanguage(title, parent), 15, light, row, 600), 1);
  return row;
}

class Tick final : public QWidget {
 public:
  explicit Tick(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tick, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(2.5, 7.5), QPointF(5.8, 10.6), QPointF(11.5, 3.8)});
  }
};

QWidget* headedList(const QString& heading, const QStringList& items, QWidget* parent) {
  auto* box = new QWidget(parent);
  // The object name stays the English heading, so a lookup by name works in whichever language the
  // page is shown.
  box->setObjectName(heading);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* head = text(inLanguage(heading, parent).toUpper(), 10, muted, box, 700);
  QFont f = head->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
  head->setFont(f);
  v->addWidget(head);
  v->addSpacing(9);
  for (const QString& item : items) {
    auto* row = new QHBoxLayout();
    row->setSpacing(7);
    // Aligned to the top, so that the tick stays beside the first line when the item wraps.
    row->addWidget(new Tick(box), 0, Qt::AlignTop);
    QLabel* t = text(inLanguage(item, parent), 12, light, box);
    row->addWidget(t, 1);
    v->addLayout(row);
    v->addSpacing(7);
  }
  return box;
}

// Two lists side by side from 400 px of inner width, else one below the
// other; "Also included" first in both.
class WhatsInsideCard final : public QWidget {
 public:
  explicit WhatsInsideCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("whatsInside"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new FunnelCard(this);
    outer->addWidget(card_);
    card_->column()->addWidget(sectionTitle(QStringLiteral("What's in your report"), Mark::book, card_));
    card_->column()->addSpacing(14);
    // A plain QBoxLayout, because its direction can be changed while the page is shown;
    // resizeEvent() turns it without building the lists anew. Both lists get a stretch of 1, so
    // they share the width equally when side by side.
    lists_ = new QBoxLayout(QBoxLayout::TopToBottom);
    lists_->setSpacing(16);
    lists_->addWidget(headedList(QStringLiteral("Also included"),
                                 {QStringLiteral("Natal chart (Lagna / Rashi)"),
                                  QStringLiteral("Navamsha D-9 with planet details"),
                                  QStringLiteral("Dasha periods, yogas and doshas"),
                                  QStringLiteral("Numerology and lucky remedies"),
                                  QStringLiteral("Any of the 12 languages")},
                                 card_),
                      1);
    lists_->addWidget(headedList(QStringLiteral("Included"),
                                 {QStringLiteral("Your birth details and Avakada chakra"),
                                  QStringLiteral("Planetary positions and house placements"),
                                  QStringLiteral("General prediction")},
                                 card_),
                      1);
    card_->column()->addLayout(lists_);
  }
  bool sideBySide() const { return lists_->direction() == QBoxLayout::LeftToRight; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The outer layout has no margins, so this widget is as wide as its card: at 435 px the inner
    // width is 399 and the lists are stacked, at 436 px it is 400 and they stand side by side.
    const bool wide = e->size().width() - 36 >= kNarrowCard;
    lists_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The one spacing is the gap between columns in one direction and between rows in the other,
    // so it is set together with the direction.
    lists_->setSpacing(wide ? 18 : 16);
  }

 private:
  FunnelCard* card_;
  QBoxLayout* lists_;
};

class Chip final : public QLabel {
 public:
  Chip(const QString& t, QWidget* parent) : QLabel(t, parent) {
    // The contents margins make the room between the text and the pill's edge, and QLabel counts
    // them in its size hint, so the wrapping layout leaves enough space for them.
    setContentsMargins(10, 6, 10, 6);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, goldLight);
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The block ends this painter before QLabel opens its own, as a widget can have only one
      // active painter at a time. The pill has to come first or it would cover the text.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(white(12), 1));
      p.setBrush(white(5));
      // Qt limits a corner radius to half the side, so 20 gives fully round ends to a chip up to
      // 40 px high.
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
    QLabel::paintEvent(e);
  }
};

QWidget* aboutCard(QWidget* parent) {
  auto* card = new FunnelCard(parent);
  card->setObjectName(QStringLiteral("about"));
  card->column()->addWidget(sectionTitle(QStringLiteral("About Tarvano Astrology"), Mark::sparkle, card));
  card->column()->addSpacing(10);
  card->column()->addWidget(text(inLanguage(QStringLiteral("Tarvano Astrology is a complete Vedic astrology companion. "
                                                   "Every chart is calculated with the Swiss Ephemeris for your exact "
                                                   "birth time and place, and every reading comes from your own "
                                                   "chart, not from your sun sign."),
                                    parent),
                                 13, muted, card));
  card->column()->addSpacing(12);
  auto* chips = new QWidget(card);
  auto* wrap = new widgets::WrapLayout(7, 7, chips);
  wrap->setContentsMargins(0, 0, 0, 0);
  for (const char* chip : {"Kundali & D-charts", "Match making", "Panchang & muhurta", "Transits", "AI astrologer",
                           "12 languages"})
    wrap->addWidget(new Chip(inLanguage(QString::fromUtf8(chip), parent), chips));
  card->column()->addWidget(chips);
  return card;
}

// A QR code needs a light margin to be readable by a camera, and the page is dark. The white plate
// of 100 px therefore leaves 7 px free on each side of the 86 px image.
class QrCode final : public QWidget {
 public:
  QrCode(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) { setFixedSize(100, 100); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.drawImage(QRectF(7, 7, 86, 86), image_);
  }

 private:
  QImage image_;
};

// The app card: the QR code stands left of the text from 400 px of inner
// width (and only when its image loads).
class GetTheApp final : public QWidget {
 public:
  GetTheApp(std::function<void()> openDownloadPage, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("getTheApp"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new FunnelCard(this);
    outer->addWidget(card_);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    const QImage qr(AppAssets::path(QStringLiteral("assets/images/tarvano_download_qr.png")));
    // Without the image qr_ stays null and the text takes the whole row; resizeEvent() and users
    // of qrCode() have to allow for that.
    if (!qr.isNull()) {
      qr_ = new QrCode(qr, card_);
      row->addWidget(qr_, 0, Qt::AlignTop);
    }
    auto* col = new QVBoxLayout();
    col->setSpacing(0);
    col->addWidget(sectionTitle(QStringLiteral("Get the app"), Mark::phone, card_));
    col->addSpacing(8);
    col->addWidget(text(inLanguage(QStringLiteral("Save unlimited kundalis, read the daily panchang, follow your transits "
                                          "and ask the AI astrologer about your own chart. iPhone, iPad, Android, "
                                          "Mac and Windows."),
                           parent),
                        13, muted, card_));
    col->addSpacing(12);
    auto* button = new FunnelButton(FunnelButton::Kind::ghost, inLanguage(QStringLiteral("Download the app"), parent),
                                    FunnelButton::Icon::download, card_);
    button->setObjectName(QStringLiteral("downloadTheApp"));
    // A FunnelButton starts disabled and becomes clickable only when it is given an action.
    button->setAction(std::move(openDownloadPage));
    col->addWidget(button, 0, Qt::AlignLeft);
    row->addLayout(col, 1);
    card_->column()->addLayout(row);
  }
  QWidget* qrCode() const { return qr_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // A hidden widget takes no room in the layout, so on a narrow card the text gets the full
    // width. The width compared is the inner one, as in WhatsInsideCard.
    if (qr_) qr_->setVisible(e->size().width() - 36 >= kNarrowCard);
  }

 private:
  FunnelCard* card_;
  QWidget* qr_ = nullptr;
};

QWidget* supportFooter(const FunnelDeliveryServices& services, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("supportFooter"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(5);
  QLabel* ask = text(inLanguage(QStringLiteral("Need help with your report?"), parent), 13, light, box, 600);
  ask->setAlignment(Qt::AlignHCenter);
  v->addWidget(ask);
  // Collects the contact details that hold something, in a fixed order. A blank or "---" entry is
  // dropped together with its separator, so a name and a phone number without an e-mail read as
  // two parts with a single dot between them.
  QStringList parts;
  for (const QString& part : {services.supportName, services.supportEmail, services.supportPhone})
    if (!part.trimmed().isEmpty() && part.trimmed() != QStringLiteral("---")) parts << part.trimmed();
  QLabel* contact = text(parts.join(QStringLiteral("  \u00B7  ")), 12, muted, box);
  contact->setAlignment(Qt::AlignHCenter);
  // Lets the reader select and copy the address or number with the mouse.
  contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
  v->addWidget(contact);
  return box;
}

QWidget* masthead(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("masthead"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  const QImage logo(AppAssets::path(QStringLiteral("assets/images/tarvano_deziz_logo_final.png")));
  // The gap below belongs to the logo, so without the image the heading moves up to the top of the
  // column.
  if (!logo.isNull()) {
    auto* l = new QLabel(box);
    l->setPixmap(QPixmap::fromImage(logo.scaledToHeight(52, Qt::SmoothTransformation)));
    l->setAlignment(Qt::AlignHCenter);
    v->addWidget(l);
    v->addSpacing(12);
  }
  // The second half of the heading in gold, wherever the language puts it.
  QString heading = inLanguage(QStringLiteral("Your personal {gold}kundali is ready{/gold}"), parent).toHtmlEscaped();
  // The text is escaped before the tags go in: braces pass through escaping unchanged, so the
  // markers are still found, while a "<" or "&" in a translation shows as itself. The other way
  // round the span tags would be escaped and shown as text. Translations must keep both markers
  // for the colour to end where it should.
  heading.replace(QStringLiteral("{gold}"), QStringLiteral("<span style=\"color:%1\">").arg(gold.name()))
      .replace(QStringLiteral("{/gold}"), QStringLiteral("</span>"));
  QLabel* title = text(heading, 26, light, box, 700);
  // The colour is given as markup, which takes effect only in rich text, so the format is set here
  // rather than left to the label helper.
  title->setTextFormat(Qt::RichText);
  title->setAlignment(Qt::AlignHCenter);
  v->addWidget(title);
  v->addSpacing(8);
  QLabel* small = text(inLanguage(QStringLiteral("Calculated from your exact birth time and place with the Swiss Ephemeris. "
                                         "Download it as a print-ready PDF."),
                          parent),
                       13, muted, box);
  small->setAlignment(Qt::AlignHCenter);
  v->addWidget(small);
  return box;
}

// The page: the night sky behind a centred column of at most 560 px.
class FunnelDeliveryView final : public QWidget {
 public:
  FunnelDeliveryView(providers::ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("linkDeliveryView"));
    const FunnelDeliveryServices& services = container.read(funnelDeliveryServicesProvider);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sky stays behind while the column scrolls over it.
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(scroll);
    page->setPalette(clear);
    page->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 22, 16, 36);
    auto* column = new QWidget(page);
    column->setObjectName(QStringLiteral("deliveryColumn"));
    column->setMaximumWidth(560);
    // The weights 1, 100 and 1 give the column nearly all of a narrow page. Once it reaches its
    // maximum of 560 px the side stretches share the rest: a page 800 px wide has 768 px inside
    // the margins, which leaves 104 px on each side.
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(masthead(column));
    v->addSpacing(20);
    v->addWidget(new FunnelActionBar(container, column));
    v->addSpacing(14);
    // Both the function and the widget it returns may be absent. The gap is added only with a
    // shelf, so its absence leaves no double space.
    if (services.reportShelf) {
      if (QWidget* shelf = services.reportShelf(container, column)) {
        v->addWidget(shelf);
        v->addSpacing(14);
      }
    }
    v->addWidget(new WhatsInsideCard(column));
    v->addSpacing(14);
    v->addWidget(aboutCard(column));
    v->addSpacing(14);
    const QString website = container.read(routing::websiteBaseAddressProvider);
    // The address and the function are copied, because the click comes after this constructor has
    // ended and its local variables are gone. The address is therefore the one in force when the
    // page was built.
    const auto open = services.openUrl;
    v->addWidget(new GetTheApp(
        [open, website] {
          if (open) open(QUrl(website + QStringLiteral("/download")));
        },
        column));
    v->addSpacing(20);
    v->addWidget(supportFooter(services, column));
    v->addStretch(1);
    // QScrollArea switches on the background fill of the widget it is given. The transparent
    // Window colour set above keeps that fill from hiding the sky.
    scroll->setWidget(page);
    outer->addWidget(scroll);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x0B, 0x12, 0x20));
    sky.setColorAt(0.45, QColor(0x07, 0x0C, 0x15));
    sky.setColorAt(1, QColor(0x05, 0x09, 0x12));
    p.fillRect(rect(), sky);
    // Paints one soft disc of light. The colour fades from the given strength in the centre to
    // nothing at the radius, and beyond it the gradient stays transparent, so filling the whole
    // rect tints only the disc. A strength of 35 percent becomes an alpha of 89. The colour is
    // taken by value because its alpha is changed here.
    const auto glow = [&](QPointF centre, qreal radius, QColor color, int alphaPercent) {
      QRadialGradient g(centre, radius);
      color.setAlpha(alphaPercent * 255 / 100);
      g.setColorAt(0, color);
      color.setAlpha(0);
      g.setColorAt(1, color);
      p.fillRect(rect(), g);
    };
    // The centres lie on or beyond the edges, so only part of each disc is seen. Radii follow the
    // width and heights follow the window, so the picture is made anew for each size: at 1000 px
    // wide the first glow reaches 800 px in from the left.
    const qreal w = width(), h = height();
    glow(QPointF(0, h * 0.35), w * 0.8, QColor(0x4F, 0x15, 0x1E), 35);
    glow(QPointF(w, 0), w * 0.6, QColor(0xFF, 0x8A, 0x3D), 10);
    glow(QPointF(w / 2, -h * 0.1), w * 0.6, gold, 16);
  }
};

}  // namespace

// The list is built on first use and shared from then on, so the returned reference stays valid.
// Its order is the order in the picker, and it can be changed freely because the picker finds
// entries by language and not by position.
const std::vector<FunnelLanguage>& funnelLanguages() {
  static const std::vector<FunnelLanguage> languages = {
      {localization::PDFLanguages::english, "English"},
      {localization::PDFLanguages::hindi, "\u0939\u093F\u0928\u094D\u0926\u0940 \u2014 Hindi"},
      {localization::PDFLanguages::gujarati, "\u0A97\u0AC1\u0A9C\u0AB0\u0ABE\u0AA4\u0AC0 \u2014 Gujarati"},
      {localization::PDFLanguages::marathi, "\u092E\u0930\u093E\u0920\u0940 \u2014 Marathi"},
      {localization::PDFLanguages::bengali, "\u09AC\u09BE\u0982\u09B2\u09BE \u2014 Bengali"},
      {localization::PDFLanguages::tamil, "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u2014 Tamil"},
      {localization::PDFLanguages::telugu, "\u0C24\u0C46\u0C32\u0C41\u0C17\u0C41 \u2014 Telugu"},
      {localization::PDFLanguages::kannada, "\u0C95\u0CA8\u0CCD\u0CA8\u0CA1 \u2014 Kannada"},
      {localization::PDFLanguages::german, "Deutsch \u2014 German"},
      {localization::PDFLanguages::dutch, "Nederlands \u2014 Dutch"},
      {localization::PDFLanguages::spanish, "Espa\u00F1ol \u2014 Spanish"},
      {localization::PDFLanguages::french, "Fran\u00E7ais \u2014 French"},
  };
  return languages;
}

const providers::Provider<FunnelDeliveryServices> funnelDeliveryServicesProvider(
    "funnelDeliveryServicesProvider", [](providers::Ref& ref) {
      // The page tests reportShelf and openUrl before calling them, but startDownload() calls
      // download without a test, so whoever supplies other services has to fill that one in.
      FunnelDeliveryServices s;
      s.download = &FunnelPdfService::download;
      s.reportShelf = [](providers::ProviderContainer& container, QWidget* parent) -> QWidget* {
        return new FunnelReportShelf(container, parent);
      };
      s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
      const pdf::PdfContactDefaults& contact = ref.watch(pdf::pdfContactDefaultsProvider);
      s.supportName = QString::fromStdString(contact.name);
      s.supportEmail = QString::fromStdString(contact.email);
      s.supportPhone = QString::fromStdString(contact.phone);
      return s;
    });

// Gives the name and one line of facts for the chart being created. Without a chart or a usable
// name the whole line is empty, so birth facts are never shown without the name they belong to.
ChartLine chartLineOf(providers::ProviderContainer& container) {
  const models::KundaliDetailModelPtr detail = container.read(kundali::createKundaliProvider)->state().kundaliDetailModel();
  if (!detail) return {};
  const QString name = cleaned(detail->name);
  if (name.isEmpty()) return {};
  QStringList facts;
  const std::optional<std::string> place =
      placeOrCoordinates(detail->city.value_or(std::string()), detail->latitude, detail->longitude);
  // Date, time and place keep this order, and parts without a value are left out along with their
  // dot: "12/03/1990", "---" and "Pune" become two parts with one dot between them.
  for (const auto* part : {&detail->dob, &detail->tob, &place}) {
    const QString t = cleaned(*part);
    if (!t.isEmpty()) facts << t;
  }
  return {name, facts.join(QStringLiteral(" \u00B7 "))};
}

FunnelButton::FunnelButton(Kind kind, QString label, Icon icon, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), icon_(icon) {
  setText(std::move(label));
  setCursor(Qt::PointingHandCursor);
  // There is no action yet, so the button starts disabled; setAction() is what enables it.
  setEnabled(false);
  QFont f = font();
  f.setPixelSize(14);
  f.setWeight(QFont::DemiBold);
  setFont(f);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) action_();
  });
}

void FunnelButton::setAction(std::function<void()> action) {
  action_ = std::move(action);
  // A focused button that turns disabled hands the focus on, and the page
  // would scroll to whatever takes it; let it go first.
  if (!action_ && hasFocus()) clearFocus();
  // Enabled always means that there is an action, so callers switch the button on and off through
  // the action alone. A separate setEnabled() from outside would be undone by the next call.
  setEnabled(static_cast<bool>(action_));
}

// Changes only the picture: the ring replaces the icon, but clicks are held off by the missing
// action and not by this flag. Calling it again with the same value does nothing, so the ring does
// not jump or get a second timer.
void FunnelButton::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  if (busy_ && !spinTimer_) spinTimer_ = startTimer(40);
  if (!busy_ && spinTimer_) {
    killTimer(spinTimer_);
    // Zero stands for no timer, and resetting it lets the next busy period start a new one.
    spinTimer_ = 0;
  }
  update();
}

QSize FunnelButton::sizeHint() const {
  const QFontMetrics fm(font());
  const int padY = kind_ == Kind::gold ? 14 : 13;
  // Adds up what paintEvent() lays out: 18 px of padding on each side, an icon of 18, a gap of 9,
  // 4 of slack and the text. A gold button whose font is 17 px high gets 2 x 14 + 18 = 46 px, as
  // the icon is then the taller part.
  return {36 + 18 + 9 + 4 + fm.horizontalAdvance(text()), 2 * padY + std::max(18, fm.height())};
}

int FunnelButton::heightForWidth(int width) const {
  const QFontMetrics fm(font());
  const int padY = kind_ == Kind::gold ? 14 : 13;
  // Must agree with the room paintEvent() leaves for the text, or a wrapped label would be cut
  // off: at 200 px that is 200 - 36 - 27 = 137. The floor of 20 keeps the measured width positive
  // on a very narrow button.
  const int textWidth = std::max(20, width - 36 - 27);
  // The height of 10000 only needs to be more than a label can fill; the rectangle that comes back
  // has the height of the wrapped lines.
  const QRect r = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter, text());
  return 2 * padY + std::max(18, r.height());
}

void FunnelButton::timerEvent(QTimerEvent* event) {
  // QAbstractButton runs timers of its own, for auto-repeat and animated clicks, so ids other than
  // the ring's must reach it.
  if (event->timerId() != spinTimer_) return QAbstractButton::timerEvent(event);
  // Each step is 10 degrees, so 36 of them make a full turn; at 40 ms a step that takes 1.44
  // seconds.
  phase_ = (phase_ + 1) % 36;
  update();
}

void FunnelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The opacity applies to all that follows, so a disabled button fades as a whole, ring and label
  // included. This is also its look during a download, when it has no action.
  p.setOpacity(isEnabled() ? 1.0 : 0.55);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool isGold = kind_ == Kind::gold;
  if (isGold) {
    if (isEnabled()) {
      p.setPen(Qt::NoPen);
      // The glow lies 2 px lower than the button and is painted first, so only its lower rim
      // shows. A disabled button goes without it.
      p.setBrush(QColor(0xE8, 0xB5, 0x03, 60));
      p.drawRoundedRect(box.translated(0, 2), 12, 12);
    }
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, goldLight);
    fill.setColorAt(0.45, palette::gold);
    fill.setColorAt(1, goldDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
  } else {
    p.setPen(QPen(white(10), 1));
    p.setBrush(white(5));
  }
  p.drawRoundedRect(box, 12, 12);

  const QColor ink = isGold ? dark : light;
  const QColor iconInk = isGold ? dark : goldLight;
  const int iconSize = isGold ? 18 : 17;
  const QFontMetrics fm(font());
  // A few pixels of slack: a label measured to the pixel would wrap.
  const int textWidth = std::min(fm.horizontalAdvance(text()) + 4, width() - 36 - iconSize - 9);
  const int contentWidth = iconSize + 9 + textWidth;
  // Icon, gap and text are centred as one group: on a 300 px gold button a text of 150 px makes 18
  // + 9 + 154 = 181, so the group starts at 59.5. The icon's place is counted whatever is drawn in
  // it, so text and ring never overlap.
  const qreal left = (width() - contentWidth) / 2.0;
  const QRectF iconRect(left, (height() - iconSize) / 2.0, iconSize, iconSize);
  if (busy_) {
    const qreal s = 16;
    const QRectF ring(iconRect.center().x() - s / 2, iconRect.center().y() - s / 2, s, s);
    p.setPen(QPen(isGold ? dark : goldLight, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Draws three quarters of a circle. Qt counts angles counter-clockwise, so the minus sign
    // turns the ring clockwise: at phase 9 it starts at -90 degrees, which is six o'clock. The 1
    // px inset keeps the 2 px stroke within its 16 px square.
    p.drawArc(ring.adjusted(1, 1, -1, -1), -phase_ * 10 * 16, 270 * 16);
  } else if (icon_ == Icon::download) {
    paintFunnelDownloadIcon(p, iconRect, iconInk);
  }
  // The ring and the icon leave their own pen in the painter, so the label's colour is set after
  // them.
  p.setPen(ink);
  p.setFont(font());
  p.drawText(QRectF(left + iconSize + 9, 0, textWidth, height()), Qt::AlignCenter | Qt::TextWordWrap, text());
}

// Builds the card with empty labels, connects the picker and the providers, and leaves the content
// to the rebuild() at the end. The container is kept by reference, so it has to outlive the normal
// use of the bar.
FunnelActionBar::FunnelActionBar(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("funnelActionBar"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new FunnelCard(this);
  card_ = card;
  outer->addWidget(card_);
  QVBoxLayout* v = card->column();
  name_ = text(QString(), 17, light, card_, 600);
  name_->setAlignment(Qt::AlignHCenter);
  name_->setObjectName(QStringLiteral("chartName"));
  facts_ = text(QString(), 12, muted, card_);
  facts_->setAlignment(Qt::AlignHCenter);
  facts_->setObjectName(QStringLiteral("chartFacts"));
  v->addWidget(name_);
  v->addSpacing(3);
  v->addWidget(facts_);
  v->addSpacing(14);

  auto* pickerRow = new QHBoxLayout();
  pickerRow->setSpacing(8);
  pickerRow->addWidget(new MarkIcon(Mark::translate, 18, gold, card_));
  picker_ = new QComboBox(card_);
  picker_->setObjectName(QStringLiteral("languagePicker"));
  // Each entry carries its language as an int in the item data. The picker's handler and rebuild()
  // both read it back in that form, so the type has to stay the same in all three places.
  for (const FunnelLanguage& l : funnelLanguages())
    picker_->addItem(QString::fromUtf8(l.label), int(l.language));
  picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  picker_->setStyleSheet(QStringLiteral("QComboBox{background:rgba(255,255,255,10);color:#E9EEF8;border:1px solid "
                                        "rgba(255,255,255,26);border-radius:10px;padding:6px 10px;}"
                                        "QComboBox QAbstractItemView{background:#0B1220;color:#E9EEF8;}"));
  pickerRow->addWidget(picker_, 1);
  v->addLayout(pickerRow);
  v->addSpacing(12);

  download_ = new FunnelButton(FunnelButton::Kind::gold, inLanguage(QStringLiteral("Download full report"), parent),
                               FunnelButton::Icon::download, card_);
  download_->setObjectName(QStringLiteral("downloadFullReport"));
  v->addWidget(download_);
  messageLabel_ = text(QString(), 12, salmon, card_);
  messageLabel_->setObjectName(QStringLiteral("downloadMessage"));
  messageLabel_->setAlignment(Qt::AlignHCenter);
  v->addSpacing(10);
  v->addWidget(messageLabel_);

  // The activated signal comes only from a choice by the user, not from setCurrentIndex(). So when
  // rebuild() moves the picker to match the provider, nothing is written back and no loop arises.
  connect(picker_, &QComboBox::activated, this, [this](int index) {
    // The document language only; the user's profile keeps its own.
    container_.notifier(pdf::pdfLanguageProvider)
        .setState(static_cast<localization::PDFLanguages>(picker_->itemData(index).toInt()));
  });
  // The three providers carry values of different types, so the lambda takes any type and ignores
  // the value; rebuild() reads what it needs from the container.
  const auto again = [this](const auto&) { rebuild(); };
  container_.listen(funnelSessionProvider, this, again);
  container_.listen(pdf::pdfLanguageProvider, this, again);
  container_.listen(kundali::personalKundaliProvider, this, again);
  // Fills the bar with the present state at once, instead of leaving it empty until something
  // changes.
  rebuild();
}

// Brings the bar in line with the providers; it may be called as often as wanted. Without a
// session the bar is hidden and its old content is left alone, since the next call with a session
// sets it again before it can be seen.
void FunnelActionBar::rebuild() {
  const bool session = container_.read(funnelSessionProvider).has_value();
  setVisible(session);
  if (!session) return;
  const ChartLine line = chartLineOf(container_);
  name_->setText(line.name);
  name_->setVisible(!line.name.isEmpty());
  facts_->setText(line.facts);
  facts_->setVisible(!line.name.isEmpty() && !line.facts.isEmpty());
  // The provider may hold a language that funnelLanguages() does not offer. findData() then
  // returns -1 and the picker stays where it is, while the provider keeps its value.
  const int index = picker_->findData(int(container_.read(pdf::pdfLanguageProvider)));
  if (index >= 0 && index != picker_->currentIndex()) picker_->setCurrentIndex(index);
  showState();
}

// Sets the button and the message line from downloading_ and message_ alone, so code that changes
// either of them calls this afterwards and does not touch the widgets itself.
void FunnelActionBar::showState() {
  download_->setText(inLanguage(downloading_ ? QStringLiteral("Preparing PDF\u2026") : QStringLiteral("Download full report"),
                        this));
  download_->setBusy(downloading_);
  // Taking the action away disables the button, so no second download can be started by a click
  // while one is running. The lambda may hold this, as the button is a child of the bar and goes
  // with it.
  if (downloading_)
    download_->setAction({});
  else
    download_->setAction([this] { startDownload(); });
  messageLabel_->setText(inLanguage(message_.value_or(QString()), this));
  // Whether there is a message decides, not whether it has text, so the line takes no room after a
  // download that reports none.
  messageLabel_->setVisible(message_.has_value());
  download_->updateGeometry();
}

void FunnelActionBar::startDownload() {
  // The button is already disabled during a download; this also stops a call that arrives by
  // another way.
  if (downloading_) return;
  // The state is set before the service is called, because the service may call finish before it
  // returns. Set afterwards, it would overwrite the result and leave the bar busy for good.
  downloading_ = true;
  message_.reset();
  showState();
  // The download can outlast the page. The guarded pointers turn null when the bar or the
  // container is destroyed, so finish tests them instead of using a deleted object, and for that
  // reason it captures neither this nor container_.
  QPointer<FunnelActionBar> self(this);
  QPointer<providers::ProviderContainer> container(&container_);
  const auto& services = container_.read(funnelDeliveryServicesProvider);
  // Ends a download, whether it worked or not: an empty optional clears the message line, a text
  // is shown in it, and showState() gives the button its action back in both cases.
  const auto finish = [self, container](std::optional<QString> message) {
    // The progress is over whether or not the bar is still shown.
    if (container) container->notifier(funnelExportProgressProvider).setState(std::nullopt);
    if (!self) return;
    self->downloading_ = false;
    self->message_ = std::move(message);
    self->showState();
  };
  // Catches only what the call itself throws before returning; work that the service goes on with
  // later has to report its failures through finish. Going through finish here too clears the busy
  // state, so the user can try again.
  try {
    services.download(container_, this, finish);
  } catch (...) {
    finish(inLanguage(QStringLiteral("The report could not be made. Please try again."), this));
  }
}

// The view class is private to this file, so this is the way to make one. The parent owns the
// result; with a null parent the caller has to delete it.
QWidget* createFunnelDeliveryView(providers::ProviderContainer& container, QWidget* parent) {
  return new FunnelDeliveryView(container, parent);
}

}  // namespace tarvano::funnel
