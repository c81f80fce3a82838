#pragma once
// A reply held in memory while it arrives. A string grown piece by piece
// copies itself into a buffer twice as large each time it is full, holding
// the old and the new at once: a list of a few hundred megabytes, or a reply
// that never ends stopped at the reply limit, would take up to twice its
// bytes. Here the bytes past the first megabyte go into pieces of their own,
// never copied while the reply grows, and become one string only at the end,
// each piece given back as soon as it is copied: the memory held stays near
// the bytes received.
#include <cstddef>
#include <string>
#include <vector>

class QZReplyBuffer {
 public:
  QZReplyBuffer() = default;
  ~QZReplyBuffer() { Clear(); }
  QZReplyBuffer(const QZReplyBuffer&) = delete;
  QZReplyBuffer& operator=(const QZReplyBuffer&) = delete;

  // Room for a reply whose length is known: it is taken as one string from
  // the start and needs no pieces. Only before the first byte.
  void Reserve(size_t bytes);
  // Throws std::bad_alloc when no memory is left; what was held stays.
  void Append(const char* data, size_t length);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The reply as one string; the buffer is empty afterwards.
  std::string Take();
  // Gives every byte back.
  void Clear();

  // How large a piece is.
  static constexpr size_t kPieceBytes = 4u << 20;

 private:
  struct Piece {
    char* bytes = nullptr;
    size_t used = 0;
  };
  void AddPiece();
  static void FreePiece(Piece& piece);

  std::string head_;
  std::vector<Piece> pieces_;
  size_t size_ = 0;
};
