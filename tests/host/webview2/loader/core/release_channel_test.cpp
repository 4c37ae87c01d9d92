/*
 * Checks how release channels are matched to client GUIDs, read from a text list and put into
 * search order. Reading and ordering are separate steps: the expected lists from parsing follow
 * the first occurrence in the text, and channel_search_order then sorts by stability. The cases
 * share no state.
 */
#include "webview2/loader/core/release_channel.h"

#include <gtest/gtest.h>

namespace larkomir::webview2::loader {
namespace {

using enum ReleaseChannel;
using Channels = std::vector<ReleaseChannel>;

TEST(ClientGuid, NamesTheWebView2ChannelsNotTheEdgeBrowser) {
  EXPECT_EQ(client_guid(stable), L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}");
  EXPECT_EQ(client_guid(beta), L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}");
  EXPECT_EQ(client_guid(dev), L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}");
  EXPECT_EQ(client_guid(canary), L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}");
}

TEST(ParseReleaseChannels, ReadsTheDocumentedNumbers) {
  struct Case {
    const char* fault;
    const wchar_t* value;
    Channels expected;
  };
  // The numbers run 0 stable, 1 beta, 2 dev, 3 canary, and other entries count as stable. So
  // L"1,1,x,y" gives beta once, then x becomes stable and y is a repeat of it: {beta, stable}.
  const Case cases[] = {
      {"single channel lost", L"2", {dev}},
      {"list order kept instead of the search order", L"0,2", {stable, dev}},
      {"spaces around entries refused", L" 3 , 1 ", {canary, beta}},
      {"invalid entry dropped instead of counting as stable", L"7,2", {stable, dev}},
      {"duplicates kept", L"1,1,x,y", {beta, stable}},
      {"COREWEBVIEW2_RELEASE_CHANNELS bit values taken", L"8", {stable}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_release_channels(c.value), c.expected) << c.fault;
}

TEST(ChannelSearchOrder, MostStableFirstUnlessReversed) {
  // The input is deliberately unsorted, so neither result can come from copying or merely
  // reversing it.
  const Channels all{canary, stable, dev, beta};
  EXPECT_EQ(channel_search_order(ChannelSearchKind::most_stable_first, all),
            (Channels{stable, beta, dev, canary}));
  EXPECT_EQ(channel_search_order(ChannelSearchKind::least_stable_first, all),
            (Channels{canary, dev, beta, stable}));
  // A partial list is sorted but not filled up: the channels left out stay out.
  EXPECT_EQ(channel_search_order(ChannelSearchKind::least_stable_first, {dev, stable}),
            (Channels{dev, stable}));
  EXPECT_TRUE(channel_search_order(ChannelSearchKind::most_stable_first, {}).empty());
}

TEST(ParseChannelSearchKind, OnlyOneMeansLeastStable) {
  EXPECT_EQ(parse_channel_search_kind(L"1"), ChannelSearchKind::least_stable_first);
  EXPECT_EQ(parse_channel_search_kind(L" 1 "), ChannelSearchKind::least_stable_first);
  EXPECT_EQ(parse_channel_search_kind(L"0"), ChannelSearchKind::most_stable_first);
  EXPECT_EQ(parse_channel_search_kind(L"11"), ChannelSearchKind::most_stable_first);
}

}  // namespace
}  // namespace larkomir::webview2::loader
