/*
 * Turns the advertisement part of a run plan into findings, all placed on the settings line that
 * switches advertisements on. A refused link gets a finding of its own as the loop meets it. Files
 * that are not there are gathered first and reported together after the loop, so many gaps give
 * one message.
 */
#include "check/findings/ad_file_findings.h"

#include <vector>

#include "check/findings/refused_link.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr int kAdsLine = settingsRowOf(&ListSettings::adsEnabled).line;

}  // namespace

void checkAdFiles(FindingList& f, const RunPlan& plan) {
  if (!plan.adsCopied) return;
  std::vector<const AdPlan*> missing;
  for (const AdPlan& ad : plan.ads) {
    if (ad.refusedLink) {
      f.add(FindingType::kAdLinkRefused, kAdsLine,
            refusedLinkMessage(*ad.refusedLink,
                               "advertisement " + to_string(ad.number) +
                                   " gives a pause code alone",
                               f.table));
    } else if (ad.openedName.empty()) {
      // Reached only without a refused link, so an advertisement counts as refused or as missing,
      // not as both.
      missing.push_back(&ad);
    }
  }
  if (missing.empty()) return;
  std::string names;
  for (std::size_t k = 0; k < missing.size() && k < kNamedMissing; ++k) {
    if (k > 0) names += ", ";
    names += shownName(missing[k]->name, f.table);
  }
  // With five files missing the text names three and ends in " and 2 more".
  if (missing.size() > kNamedMissing) {
    names += " and " + to_string(missing.size() - kNamedMissing) + " more";
  }
  f.add(FindingType::kAdFilesMissing, kAdsLine,
        (missing.size() == 1
             ? "the advertisement file " + names + " is not there: it gives"
             : "the advertisement files " + names +
                   " are not there: each gives") +
            " a pause code alone; write the number of files there are");
}

}  // namespace kestran
