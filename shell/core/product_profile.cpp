/*
 * Assembles the build's identity from fixed values. makeProductProfile first titles the message
 * boxes with the product name, copies its arguments, picks the plan title, and parses a bet-count
 * range only from a plan name containing "注". thisBuildProfile passes this build's constants; its
 * plan name has no "注", so its range stays empty.
 */
#include "shell/core/product_profile.h"

#include "k3/version.h"
#include "platform/regex.h"
#include "platform/text.h"
#include "service/protocol_constants.h"

namespace k3 {
namespace {

// Four characters of prefix, then "min-max"; "." matches a whole character, not a byte.
constexpr const char* kBetRangePattern = "(....)([\\d]+)-([\\d]+)";

// The regex is built once, on the first call. For a plan name such as "平刷独胆3-8注", the prefix is
// "平刷独胆", the minimum is 3 and the maximum is 8.
void deriveBetRange(ProductProfile& profile, MessageBoxes& messages) {
    static const Regex pattern(kBetRangePattern);
    const auto match = pattern.search(profile.planName);
    // On no match, the box is shown and betPrefix stays empty with both bounds at 0, which marks
    // the product as not sold by bet count.
    if (!match) {
        messages.showMessage("正则搜索失败！");
        return;
    }
    profile.betPrefix = match->groups[1];
    profile.betMin = textToInt(match->groups[2]);
    profile.betMax = textToInt(match->groups[3]);
}

}  // namespace

ProductProfile makeProductProfile(const std::string& productName, const std::string& programName,
                                  int32_t appId, const std::string& planName, const std::string& version,
                                  const std::string& explicitTitle, bool useExplicitTitle,
                                  MessageBoxes& messages) {
    // Boxes carry the product's name from the first one on, the range check's included.
    messages.setTitle(productName);
    ProductProfile profile;
    profile.productName = productName;
    profile.programName = programName;
    profile.appId = appId;
    profile.planName = planName;
    profile.version = version;
    // The explicit title replaces the plan name only when useExplicitTitle is set; the
    // explicitTitle text alone never decides it.
    profile.planTitle = useExplicitTitle ? explicitTitle : planName;
    if (containsText(planName, "注")) {
        deriveBetRange(profile, messages);
    }
    return profile;
}

ProductProfile thisBuildProfile(MessageBoxes& messages) {
    return makeProductProfile("澜星吉林快三平刷独胆计划", "澜星吉林快三平刷独胆计划", kServiceAppId,
                              "独胆定1码", std::string(kVersion), "", false, messages);
}

}  // namespace k3
