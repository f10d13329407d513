#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

TextSpec pageTitleSpec(const utils::TranslateFn& tr, const std::string& key) { return fixedPageTitleSpec(tr(key)); }

TextSpec astrologerCommentSpec(const std::string& comment) { return TextSpec::content(comment, 540, 600); }

TextSpecs astrologerCommentSpecs(const std::string& comment, const utils::TranslateFn& tr) {
  return {astrologerCommentSpec(comment), pageTitleSpec(tr, "astrologersComment")};
}

ThankYouCopy thankYouCopy(const utils::TranslateFn& tr) {
  return {tr("thank_you_title"), tr("thank_you_body"), tr("thank_you_note"), tr("thank_you_disclaimer_title"),
          tr("thank_you_disclaimer_body")};
}

TextSpec fixedPageTitleSpec(const std::string& title) {
  return TextSpec::headingBold(title, 500, 40).copyWith({.color = kPdfWhite});
}

TextSpec thankYouBodySpec(const std::string& text) {
  return TextSpec::content(text, 430, 120).copyWith({.fontSize = 11, .textAlign = PdfTextAlign::center});
}

TextSpec thankYouDisclaimerTitleSpec(const std::string& text) {
  return TextSpec::contentSemiBold(text, 460, 30).copyWith({.fontSize = 10, .color = kPdfBrand});
}

TextSpec thankYouDisclaimerBodySpec(const std::string& text) {
  return TextSpec::content(text, 460, 160).copyWith({.fontSize = 8});
}

TextSpecs thankYouSpecs(const utils::TranslateFn& tr) {
  const ThankYouCopy copy = thankYouCopy(tr);
  return {fixedPageTitleSpec(copy.title), thankYouBodySpec(copy.body), thankYouBodySpec(copy.note),
          thankYouDisclaimerTitleSpec(copy.disclaimerTitle), thankYouDisclaimerBodySpec(copy.disclaimerBody)};
}

const std::array<const char*, 12> kAppPromoFeatureIds = {
    "kundali", "match", "yoga", "panchang", "muhurta", "transits", "astrocartography", "horoscope",
    "ai",      "remedies", "languages", "saravo"};

std::string fillUrl(std::string text, const std::string& url) {
  static const std::string placeholder = "{url}";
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
  copy.ctaLine = fillUrl(tr("app_promo_cta_url"), downloadUrl);
  for (const char* id : kAppPromoFeatureIds) {
    const std::string base = std::string("app_promo_feature_") + id;
    copy.features.push_back({tr(base + "_title"), tr(base + "_body")});
  }
  return copy;
}

TextSpec appPromoScanSpec(const std::string& text) { return TextSpec::contentSemiBold(text, 150); }
TextSpec appPromoPitchSpec(const std::string& text) {
  return TextSpec::content(text, 330, 90).copyWith({.fontSize = 9});
}
TextSpec appPromoUrlSpec(const std::string& url) {
  return TextSpec::contentSemiBold(url, 330).copyWith({.color = kPdfBrand});
}
TextSpec appPromoHeadingSpec(const std::string& text) { return TextSpec::headingBold(text, 500, 40); }
TextSpec appPromoFeatureTitleSpec(const std::string& text) {
  return TextSpec::contentSemiBold(text, 225, 30).copyWith({.fontSize = 10, .color = kPdfBrand});
}
TextSpec appPromoFeatureBodySpec(const std::string& text) {
  return TextSpec::content(text, 225, 70).copyWith({.fontSize = 8});
}
TextSpec appPromoCtaTitleSpec(const std::string& text) {
  return TextSpec::contentSemiBold(text, 460, 40).copyWith({.fontSize = 11, .color = kPdfBrand});
}
TextSpec appPromoCtaUrlSpec(const std::string& text) {
  return TextSpec::content(text, 460, 40).copyWith({.fontSize = 9});
}
TextSpec appPromoHostSpec(const std::string& host) {
  return TextSpec::content(host, 200).copyWith({.fontSize = 8});
}

TextSpecs appPromoSpecs(const utils::TranslateFn& tr, const AppPromoLinks& links) {
  const AppPromoCopy copy = appPromoCopy(tr, links.downloadUrl);
  TextSpecs specs{fixedPageTitleSpec(copy.title), appPromoScanSpec(copy.scanHint), appPromoPitchSpec(copy.pitch1),
                  appPromoPitchSpec(copy.pitch2),  appPromoUrlSpec(links.downloadUrl),
                  appPromoHeadingSpec(copy.featuresHeading)};
  for (const auto& f : copy.features) {
    specs.push_back(appPromoFeatureTitleSpec(f.title));
    specs.push_back(appPromoFeatureBodySpec(f.body));
  }
  specs.push_back(appPromoCtaTitleSpec(copy.ctaTitle));
  specs.push_back(appPromoCtaUrlSpec(copy.ctaLine));
  specs.push_back(appPromoHostSpec(links.hostName));
  return specs;
}

}  // namespace tarvano::pdf
