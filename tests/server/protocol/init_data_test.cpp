/*
 * Checks the JSON text buildInitData makes: with defaultLinks, the members come out in a fixed
 * order and point at paths under the given base address. With an offered version, the download
 * address is percent-escaped and the links keep the order they were given in.
 */
#include "server/protocol/init_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace k3 {
namespace {

TEST(InitDataTest, MembersInTheirOrderWithTheServicesAddresses) {
    const std::string url = "http://draws.example.org:19200/";
    // With an empty version and file name, the text carries version 1.41 and an empty proupurl.
    // The base's trailing slash is not doubled in any path.
    const std::string text = buildInitData({url, "", "", defaultLinks(url)});
    EXPECT_EQ(
        text,
        R"({"userurl":"http://draws.example.org:19200/history","drawurl":"http://draws.example.org:19200/draw",)"
        R"("newphase":"http://draws.example.org:19200/newphase","advert1":"http://draws.example.org:19200/advert",)"
        R"("advert2":"http://draws.example.org:19200/history","version":"1.41","proupurl":"",)"
        R"("payurl":{"开奖走势":"http://draws.example.org:19200/advert","历史开奖":"http://draws.example.org:19200/history"},)"
        R"("seo":"吉林快三开奖数据"})");
}

TEST(InitDataTest, AnOfferNamesItsEscapedDownloadAndLinksKeepTheirOrder) {
    const std::string text = buildInitData(
        {"https://k3.example.org", "1.5", "快三 1.5.exe", {{"z", "https://z/"}, {"a", "https://a/"}}});
    // ordered_json keeps member order, which is what lets the payurl dump below show z before a.
    const auto data = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(data["version"], "1.5");
    // The space becomes %20 and each UTF-8 byte of the file name is escaped. The path is
    // /download/ after a base that has no trailing slash.
    EXPECT_EQ(data["proupurl"], "https://k3.example.org/download/%E5%BF%AB%E4%B8%89%201.5.exe");
    EXPECT_EQ(data["payurl"].dump(), R"({"z":"https://z/","a":"https://a/"})");
}

}  // namespace
}  // namespace k3
