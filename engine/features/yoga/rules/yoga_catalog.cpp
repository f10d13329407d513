/*
 * Joins the ten group lists into one catalogue, built once on the first call and handed out by
 * reference after that; the order of the lists in the loop is the order in which detection runs
 * the yogas.
 */
#include "features/yoga/rules/yoga_catalog.h"

#include "features/yoga/rules/auspicious_exchange_challenging_yogas.h"
#include "features/yoga/rules/luminary_knowledge_yogas.h"

namespace tarvano::yoga {

const YogaDefinitionList& kYogaCatalog() {
  static const YogaDefinitionList catalog = [] {
    YogaDefinitionList all;
    for (const YogaDefinitionList* list :
         {&kMahapurushaYogas(), &kRajaYogas(), &kVipareetaRajaYogas(), &kDhanaYogas(), &kMoonYogas(), &kSunYogas(),
          &kKnowledgeYogas(), &kOtherAuspiciousYogas(), &kParivartanaYogas(), &kChallengingYogas()}) {
      // Copies the definition pointers, so the definitions themselves stay shared with the group
      // list.
      all.insert(all.end(), list->begin(), list->end());
    }
    return all;
  }();
  return catalog;
}

}  // namespace tarvano::yoga
