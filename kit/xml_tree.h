// A compact, read-only element tree of one XML document: elements in
// document order with their local names, namespace URIs and text content.
// All character data lives in one string in document order, so an element's
// text content (as libxml2's xmlNodeGetContent gives it) is one substring.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

namespace soapkit {

class XmlTree {
 public:
  using Index = std::uint32_t;
  static constexpr Index kNone = UINT32_MAX;
  static constexpr Index kNoUri = 0;

  // Empties the tree; a large tree's memory goes back rather than waiting
  // for the next document.
  void Clear();
  // Replaces the tree with the elements under `doc`'s document element.
  void Assign(const xmlDoc& doc);

  // Building, in document order: every element opened is closed, inner
  // ones first; text goes to the innermost open element (and so to all its
  // ancestors).
  Index OpenElement(std::string_view local, Index uri) {
    const std::size_t at = names_.size;
    names_.Append(local);
    return OpenElementAt(at, local.size(), uri);
  }
  void CloseElement(Index n) {
    nodes_[n].textEnd = static_cast<std::uint32_t>(text_.size);
    nodes_[n].end = count_;
  }
  // For a reader of `source` that names elements by their place in it:
  // the source is copied once instead of name by name. Returns the offset
  // of the copy, to which OpenElementAt's offsets into the source add.
  std::size_t AddNamesOf(std::string_view source) {
    const std::size_t at = names_.size;
    names_.Append(source);
    return at;
  }
  Index OpenElementAt(std::size_t nameOffset, std::size_t nameSize, Index uri) {
    if (count_ == nodeRoom_) GrowNodes();
    nodes_[count_] = Node{static_cast<std::uint32_t>(nameOffset), static_cast<std::uint32_t>(nameSize), uri,
                          static_cast<std::uint32_t>(text_.size), 0, 0};
    return count_++;
  }
  void AppendText(std::string_view text) { text_.Append(text); }
  // A reader appends character data no longer than its source, so it
  // reserves that once, and a block of slack for AppendShortText, and then
  // appends without checks.
  static constexpr std::size_t kTextSlack = 16;
  void ReserveTextOf(std::size_t sourceBytes) { text_.Reserve(sourceBytes + kTextSlack); }
  void AppendReservedText(const char* text, std::size_t n) {
    Bytes::Copy(&text_.storage[text_.size], text, n);
    text_.size += n;
  }
  void AppendReservedChar(char c) { text_.storage[text_.size++] = c; }
  // At most kTextSlack bytes of `text`, which has that many to read: copied
  // as one block, whatever their number.
  void AppendShortText(const char* text, std::size_t n) {
    std::memcpy(&text_.storage[text_.size], text, kTextSlack);
    text_.size += n;
  }
  // The index of `uri` for OpenElement, the same for the same text; never
  // kNoUri.
  Index InternUri(std::string_view uri);
  // The index of a URI that the names hold already, as `size` bytes at
  // `nameOffset` (see AddNamesOf); never kNoUri.
  Index AddUriAt(std::size_t nameOffset, std::size_t size) {
    if (uriCount_ == uris_.size()) uris_.emplace_back();
    uris_[uriCount_] = Span{static_cast<std::uint32_t>(nameOffset), static_cast<std::uint32_t>(size)};
    return static_cast<Index>(uriCount_++);
  }

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // The document element, or kNone.
  Index Root() const { return count_ == 0 ? kNone : 0; }
  Index FirstChild(Index n) const { return n + 1 < nodes_[n].end ? n + 1 : kNone; }
  // The first child element with this local name, or kNone.
  Index ChildNamed(Index parent, std::string_view local) const;
  // The element after `n`'s last descendant: its next sibling or a later node.
  Index SubtreeEnd(Index n) const { return nodes_[n].end; }

  // Equal names of n bytes: by words, the last one overlapping, which for
  // short runs is cheaper than a call to memcmp.
  static bool SameName(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8)
        if (Word<std::uint64_t>(a + i) != Word<std::uint64_t>(b + i)) return false;
      return Word<std::uint64_t>(a + n - 8) == Word<std::uint64_t>(b + n - 8);
    }
    if (n >= 4)
      return Word<std::uint32_t>(a) == Word<std::uint32_t>(b) &&
             Word<std::uint32_t>(a + n - 4) == Word<std::uint32_t>(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  std::string_view Name(Index n) const { return names_.View(nodes_[n].name, nodes_[n].nameSize); }
  bool HasUri(Index n) const { return nodes_[n].uri != kNoUri; }
  std::string_view Uri(Index n) const { return names_.View(uris_[nodes_[n].uri].at, uris_[nodes_[n].uri].size); }
  std::string_view Content(Index n) const {
    return text_.View(nodes_[n].textBegin, nodes_[n].textEnd - nodes_[n].textBegin);
  }

 private:
  template <typename T>
  static T Word(const char* p) {
    T w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }

  struct Node {
    std::uint32_t name;
    std::uint32_t nameSize;
    Index uri;
    std::uint32_t textBegin;
    std::uint32_t textEnd;
    Index end;  // one past the last node of the subtree
  };

  // Bytes appended at `size`; the storage beyond stays allocated between
  // documents, so that appending rarely has to grow it.
  struct Bytes {
    std::string storage;
    std::size_t size = 0;

    void Reserve(std::size_t more) {
      if (storage.size() - size < more) storage.resize(std::max(size + more, storage.size() * 2));
    }
    void Append(std::string_view bytes) {
      Reserve(bytes.size());
      Copy(&storage[size], bytes.data(), bytes.size());
      size += bytes.size();
    }
    // Most texts are a few bytes, which two overlapping words copy more
    // cheaply than a call to memcpy.
    static void Copy(char* to, const char* from, std::size_t n) {
      if (n > 16) {
        std::memcpy(to, from, n);
      } else if (n >= 8) {
        CopyEnds<std::uint64_t>(to, from, n);
      } else if (n >= 4) {
        CopyEnds<std::uint32_t>(to, from, n);
      } else if (n != 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
      }
    }
    // The first and the last word of n bytes, sizeof(Word) <= n <= 2 * sizeof(Word).
    template <typename Word>
    static void CopyEnds(char* to, const char* from, std::size_t n) {
      Word first, last;
      std::memcpy(&first, from, sizeof first);
      std::memcpy(&last, from + n - sizeof last, sizeof last);
      std::memcpy(to, &first, sizeof first);
      std::memcpy(to + n - sizeof last, &last, sizeof last);
    }
    std::string_view View(std::size_t at, std::size_t n) const { return std::string_view(storage.data() + at, n); }
    void Clear(std::size_t keep) {
      if (storage.size() > keep) std::string().swap(storage);
      size = 0;
    }
  };

  void GrowNodes();

  // Nodes [0, count_) are the tree; the storage beyond stays allocated
  // between documents, like that of the bytes below.
  std::vector<Node> nodes_;
  Index count_ = 0;
  Index nodeRoom_ = 0;  // nodes_.size(), at hand for OpenElementAt
  Bytes names_;
  Bytes text_;
  // Namespace URIs among the names: [0] for none, [1, uriCount_) in use,
  // the rest kept allocated.
  struct Span {
    std::uint32_t at;
    std::uint32_t size;
  };
  std::vector<Span> uris_{Span{0, 0}};
  std::size_t uriCount_ = 1;
};

}  // namespace soapkit
