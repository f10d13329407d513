#pragma once

#include <string>
#include <string_view>

namespace tarvano::utils {

// The English ordinal of a house: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st.
std::string manglikHouseToken(int n);

// The translated verdict template with every "{house}" replaced by the
// house's ordinal.
std::string fillManglikVerdict(std::string_view verdictTemplate, int house);

}  // namespace tarvano::utils
