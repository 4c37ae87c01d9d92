/*
 * Turns channel override text into enum values and puts the selected channels in search order.
 * Parsing never fails: unrecognised text falls back to a default.
 */
#include "webview2/loader/core/release_channel.h"

#include <algorithm>

namespace larkomir::webview2::loader {
namespace {

std::wstring_view trim_spaces(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::wstring_view client_guid(ReleaseChannel channel) {
  switch (channel) {
    case ReleaseChannel::stable:
      return L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
    case ReleaseChannel::beta:
      return L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
    case ReleaseChannel::dev:
      return L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
    case ReleaseChannel::canary:
      return L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
  }
  return {};
}

ChannelSearchKind parse_channel_search_kind(std::wstring_view value) {
  return trim_spaces(value) == L"1" ? ChannelSearchKind::least_stable_first
                                    : ChannelSearchKind::most_stable_first;
}

// Keeps the first occurrence of each channel, so "3, 0,x" gives canary, stable: the "x" counts as
// stable, which is already there. An empty value is one empty entry and gives stable alone.
std::vector<ReleaseChannel> parse_release_channels(std::wstring_view value) {
  std::vector<ReleaseChannel> channels;
  while (true) {
    const auto comma = value.find(L',');
    // Without a comma the count is npos, and substr takes the rest.
    const auto entry = trim_spaces(value.substr(0, comma));
    auto channel = ReleaseChannel::stable;
    if (entry.size() == 1 && entry[0] >= L'0' && entry[0] <= L'3') {
      // The digit is an index, so the array's order must match the documented channel numbers.
      channel = all_release_channels[static_cast<std::size_t>(entry[0] - L'0')];
    }
    if (std::ranges::find(channels, channel) == channels.end()) channels.push_back(channel);
    if (comma == std::wstring_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return channels;
}

// The order of `selected` has no effect: canary, stable comes out as stable, canary, or as canary,
// stable for least_stable_first. An empty selection gives an empty order.
std::vector<ReleaseChannel> channel_search_order(ChannelSearchKind kind,
                                                 const std::vector<ReleaseChannel>& selected) {
  std::vector<ReleaseChannel> order;
  for (const auto channel : all_release_channels) {
    if (std::ranges::find(selected, channel) != selected.end()) order.push_back(channel);
  }
  if (kind == ChannelSearchKind::least_stable_first) std::ranges::reverse(order);
  return order;
}

}  // namespace larkomir::webview2::loader
