/*
 * Builds the texts of page title bars, the astrologer's comment, the thank-you page and the app
 * page. For the last two, a copy function first translates the strings into a record and a pieces
 * function then sizes and colours them, so those strings reach the piece builders already
 * translated. That is why they use fixedPageTitlePiece, which takes finished text, and not
 * pageTitlePiece, which takes a key.
 */
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

TextPiece pageTitlePiece(const utils::TranslateFn& tr, const std::string& key) { return fixedPageTitlePiece(tr(key)); }

TextPiece astrologerCommentPiece(const std::string& comment) { return TextPiece::content(comment, 540, 600); }

TextPieces astrologerCommentPieces(const std::string& comment, const utils::TranslateFn& tr) {
  // The comment is used as written; only its title is translated.
  return {astrologerCommentPiece(comment), pageTitlePiece(tr, "astrologersComment")};
}

ThankYouCopy thankYouCopy(const utils::TranslateFn& tr) {
  // Values fill the record by position, so their order has to follow the fields of ThankYouCopy.
  return {tr("thank_you_title"), tr("thank_you_body"), tr("thank_you_note"), tr("thank_you_disclaimer_title"),
          tr("thank_you_disclaimer_body")};
}

TextPiece fixedPageTitlePiece(const std::string& title) {
  return TextPiece::headingBold(title, 500, 40).copyWith({.color = kPdfWhite});
}

TextPiece thankYouBodyPiece(const std::string& text) {
  return TextPiece::content(text, 430, 120).copyWith({.fontSize = 11, .textAlign = PdfTextAlign::center});
}

TextPiece thankYouDisclaimerTitlePiece(const std::string& text) {
  return TextPiece::contentSemiBold(text, 460, 30).copyWith({.fontSize = 10, .color = kPdfBrand});
}

TextPiece thankYouDisclaimerBodyPiece(const std::string& text) {
  return TextPiece::content(text, 460, 160).copyWith({.fontSize = 8});
}

TextPieces thankYouPieces(const utils::TranslateFn& tr) {
  const ThankYouCopy copy = thankYouCopy(tr);
  // Body and note share one style, so a change to it affects both.
  return {fixedPageTitlePiece(copy.title), thankYouBodyPiece(copy.body), thankYouBodyPiece(copy.note),
          thankYouDisclaimerTitlePiece(copy.disclaimerTitle), thankYouDisclaimerBodyPiece(copy.disclaimerBody)};
}

// Each id is the middle of two translation keys: "yoga" gives "app_promo_feature_yoga_title" and
// "app_promo_feature_yoga_body". The order here is also the order of the feature pieces.
const std::array<const char*, 12> kAppPromoFeatureIds = {
    "kundali", "match", "yoga", "panchang", "muhurta", "transits", "astrocartography", "horoscope",
    "ai",      "remedies", "languages", "saravo"};

std::string fillUrl(std::string text, const std::string& url) {
  static const std::string placeholder = "{url}";
  // The search resumes behind the inserted text, so a url that itself contains the placeholder
  // cannot loop forever. In "Go to {url}" with "abc" the match is at 6 and the next search starts
  // at 9.
  for (auto pos = text.find(placeholder); pos != std::string::npos; pos = text.find(placeholder, pos + url.size())) {
    text.replace(pos, placeholder.size(), url);
  }
  return text;
}

AppPromoCopy appPromoCopy(const utils::TranslateFn& tr, const std::string& downloadUrl) {
  AppPromoCopy copy;
  copy.title = tr("app_promo_title");
  copy.scanHint = tr("app_promo_scan_to_install");
  copy.pitch1 = tr("app_promo_pitch_1");
  copy.pitch2 = tr("app_promo_pitch_2");
  copy.featuresHeading = tr("app_promo_features_heading");
  copy.ctaTitle = tr("app_promo_cta_title");
  // The placeholder is filled after translation, so each language can put the address where its
  // sentence needs it.
  copy.ctaLine = fillUrl(tr("app_promo_cta_url"), downloadUrl);
  for (const char* id : kAppPromoFeatureIds) {
    const std::string base = std::string("app_promo_feature_") + id;
    copy.features.push_back({tr(base + "_title"), tr(base + "_body")});
  }
  return copy;
}

TextPiece appPromoScanPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 150); }
TextPiece appPromoPitchPiece(const std::string& text) {
  return TextPiece::content(text, 330, 90).copyWith({.fontSize = 9});
}
TextPiece appPromoUrlPiece(const std::string& url) {
  return TextPiece::contentSemiBold(url, 330).copyWith({.color = kPdfBrand});
}
TextPiece appPromoHeadingPiece(const std::string& text) { return TextPiece::headingBold(text, 500, 40); }
TextPiece appPromoFeatureTitlePiece(const std::string& text) {
  return TextPiece::contentSemiBold(text, 225, 30).copyWith({.fontSize = 10, .color = kPdfBrand});
}
TextPiece appPromoFeatureBodyPiece(const std::string& text) {
  return TextPiece::content(text, 225, 70).copyWith({.fontSize = 8});
}
TextPiece appPromoCtaTitlePiece(const std::string& text) {
  return TextPiece::contentSemiBold(text, 460, 40).copyWith({.fontSize = 11, .color = kPdfBrand});
}
TextPiece appPromoCtaUrlPiece(const std::string& text) {
  return TextPiece::content(text, 460, 40).copyWith({.fontSize = 9});
}
TextPiece appPromoHostPiece(const std::string& host) {
  return TextPiece::content(host, 200).copyWith({.fontSize = 8});
}

TextPieces appPromoPieces(const utils::TranslateFn& tr, const AppPromoLinks& links) {
  const AppPromoCopy copy = appPromoCopy(tr, links.downloadUrl);
  // Six pieces come first, then two for each of the twelve features, then three at the end: 6 + 24
  // + 3 = 33.
  TextPieces pieces{fixedPageTitlePiece(copy.title), appPromoScanPiece(copy.scanHint), appPromoPitchPiece(copy.pitch1),
                  appPromoPitchPiece(copy.pitch2),  appPromoUrlPiece(links.downloadUrl),
                  appPromoHeadingPiece(copy.featuresHeading)};
  for (const auto& f : copy.features) {
    pieces.push_back(appPromoFeatureTitlePiece(f.title));
    pieces.push_back(appPromoFeatureBodyPiece(f.body));
  }
  pieces.push_back(appPromoCtaTitlePiece(copy.ctaTitle));
  pieces.push_back(appPromoCtaUrlPiece(copy.ctaLine));
  pieces.push_back(appPromoHostPiece(links.hostName));
  return pieces;
}

}  // namespace tarvano::pdf
