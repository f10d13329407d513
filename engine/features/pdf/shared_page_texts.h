#pragma once

// Texts many PDF pages share: the title bar of a page section and the piece
// lists of the three pages every kundali PDF can carry (the astrologer's
// comment, the app promotion page and the closing thank-you page). The
// layouts call the same piece builders, so both passes agree.

#include <array>
#include <string>
#include <vector>

#include "features/pdf/text_piece.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// The key translated, 12 pt bold white, 500 by 40.
TextPiece pageTitlePiece(const utils::TranslateFn& tr, const std::string& key);

// The comment exactly as typed (not translated, not trimmed), then the
// title bar "astrologersComment".
TextPiece astrologerCommentPiece(const std::string& comment);
TextPieces astrologerCommentPieces(const std::string& comment, const utils::TranslateFn& tr);

struct ThankYouCopy {
  std::string title;
  std::string body;
  std::string note;
  std::string disclaimerTitle;
  std::string disclaimerBody;
};
ThankYouCopy thankYouCopy(const utils::TranslateFn& tr);

// Shared by both fixed pages: 12 pt bold white, 500 by 40.
TextPiece fixedPageTitlePiece(const std::string& title);
TextPiece thankYouBodyPiece(const std::string& text);
TextPiece thankYouDisclaimerTitlePiece(const std::string& text);
TextPiece thankYouDisclaimerBodyPiece(const std::string& text);
TextPieces thankYouPieces(const utils::TranslateFn& tr);

struct AppPromoFeature {
  std::string title;
  std::string body;
};

// The feature ids in page order.
extern const std::array<const char*, 12> kAppPromoFeatureIds;

struct AppPromoCopy {
  std::string title;
  std::string scanHint;
  std::string pitch1;
  std::string pitch2;
  std::string featuresHeading;
  std::string ctaTitle;
  std::string ctaLine;  // "{url}" replaced by the download address
  std::vector<AppPromoFeature> features;
};
AppPromoCopy appPromoCopy(const utils::TranslateFn& tr, const std::string& downloadUrl);

// Where the app is downloaded and the host name shown on the page.
struct AppPromoLinks {
  std::string downloadUrl;
  std::string hostName;
};

TextPiece appPromoScanPiece(const std::string& text);
TextPiece appPromoPitchPiece(const std::string& text);
TextPiece appPromoUrlPiece(const std::string& url);
TextPiece appPromoHeadingPiece(const std::string& text);
TextPiece appPromoFeatureTitlePiece(const std::string& text);
TextPiece appPromoFeatureBodyPiece(const std::string& text);
TextPiece appPromoCtaTitlePiece(const std::string& text);
TextPiece appPromoCtaUrlPiece(const std::string& text);
TextPiece appPromoHostPiece(const std::string& host);
// 33 pieces: title, scan hint, two pitches, link, heading, 12 feature
// title/body pairs, call-to-action title and line, host name.
TextPieces appPromoPieces(const utils::TranslateFn& tr, const AppPromoLinks& links);

// Every "{url}" of the text replaced by the address.
std::string fillUrl(std::string text, const std::string& url);

}  // namespace tarvano::pdf
