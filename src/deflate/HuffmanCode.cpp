#include "HuffmanCode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int kMostSymbols = 288;

struct Weighted {
  std::uint64_t weight;
  int symbol;
};

// Lengths by Huffman's two-queue method over the symbols sorted by weight.
// Returns the longest.
int unlimitedLengths(const std::vector<Weighted>& sorted, int* lengths) {
  const std::size_t leaves = sorted.size();
  // Nodes 0..leaves-1 are the leaves, then the merged nodes in the order they are made.
  std::array<std::uint64_t, 2 * kMostSymbols> weight{};
  std::array<int, 2 * kMostSymbols> parent{};
  for (std::size_t i = 0; i < leaves; ++i) weight[i] = sorted[i].weight;
  std::size_t nextLeaf = 0;
  std::size_t nextMerged = leaves;
  std::size_t made = leaves;
  auto lightest = [&] {
    const bool leaf = nextLeaf < leaves && (nextMerged == made || weight[nextLeaf] <= weight[nextMerged]);
    return leaf ? nextLeaf++ : nextMerged++;
  };
  while (made < 2 * leaves - 1) {
    const std::size_t a = lightest();
    const std::size_t b = lightest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = static_cast<int>(made);
    ++made;
  }
  // Depths from the root down: a parent is always made after its children.
  std::array<int, 2 * kMostSymbols> depth{};
  int longest = 0;
  for (std::size_t node = made - 1; node-- > 0;) {
    depth[node] = depth[static_cast<std::size_t>(parent[node])] + 1;
    if (node < leaves) {
      lengths[sorted[node].symbol] = depth[node];
      longest = std::max(longest, depth[node]);
    }
  }
  return longest;
}

// Lengths by package-merge, which keeps them within maxBits; only needed for
// the rare skewed frequencies where Huffman's own lengths grow too long.
void limitedLengths(const std::vector<Weighted>& sorted, int maxBits, int* lengths) {
  struct Item {
    std::uint64_t weight;
    int symbol;  // a leaf's symbol, or -1 for a package of two items
    int left;
    int right;
  };
  std::vector<Item> items;
  std::vector<int> leaves;
  for (const Weighted& leaf : sorted) {
    leaves.push_back(static_cast<int>(items.size()));
    items.push_back({leaf.weight, leaf.symbol, -1, -1});
  }
  std::vector<int> list = leaves;
  for (int level = 1; level < maxBits; ++level) {
    std::vector<int> packages;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
      const Item& a = items[static_cast<std::size_t>(list[i])];
      const Item& b = items[static_cast<std::size_t>(list[i + 1])];
      packages.push_back(static_cast<int>(items.size()));
      items.push_back({a.weight + b.weight, -1, list[i], list[i + 1]});
    }
    list.clear();
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(list),
               [&](int a, int b) {
                 return items[static_cast<std::size_t>(a)].weight < items[static_cast<std::size_t>(b)].weight;
               });
  }
  // Each time a leaf is in one of the first 2n-2 items, its code grows a bit.
  std::vector<int> pending(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(2 * sorted.size() - 2));
  while (!pending.empty()) {
    const Item& item = items[static_cast<std::size_t>(pending.back())];
    pending.pop_back();
    if (item.symbol >= 0) {
      ++lengths[item.symbol];
    } else {
      pending.push_back(item.left);
      pending.push_back(item.right);
    }
  }
}

}  // namespace

void huffmanLengths(const std::uint32_t* frequencies, int count, int maxBits, int* lengths) {
  std::vector<Weighted> sorted;
  for (int symbol = 0; symbol < count; ++symbol) {
    lengths[symbol] = 0;
    if (frequencies[symbol] > 0) sorted.push_back({frequencies[symbol], symbol});
  }
  if (sorted.empty()) return;
  if (sorted.size() == 1) {
    lengths[sorted[0].symbol] = 1;
    return;
  }
  std::sort(sorted.begin(), sorted.end(), [](const Weighted& a, const Weighted& b) {
    return a.weight < b.weight || (a.weight == b.weight && a.symbol < b.symbol);
  });
  if (unlimitedLengths(sorted, lengths) <= maxBits) return;
  for (const Weighted& leaf : sorted) lengths[leaf.symbol] = 0;
  limitedLengths(sorted, maxBits, lengths);
}

void canonicalCodes(const int* lengths, int count, std::uint16_t* codes) {
  std::array<int, 16> perLength{};
  for (int symbol = 0; symbol < count; ++symbol) ++perLength[static_cast<std::size_t>(lengths[symbol])];
  perLength[0] = 0;
  std::array<std::uint32_t, 17> next{};
  for (std::size_t length = 1; length < 16; ++length) {
    next[length + 1] = (next[length] + static_cast<std::uint32_t>(perLength[length])) << 1;
  }
  for (int symbol = 0; symbol < count; ++symbol) {
    const int length = lengths[symbol];
    if (length == 0) continue;
    const std::uint32_t code = next[static_cast<std::size_t>(length)]++;
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < length; ++bit) reversed |= ((code >> bit) & 1) << (length - 1 - bit);
    codes[symbol] = static_cast<std::uint16_t>(reversed);
  }
}
