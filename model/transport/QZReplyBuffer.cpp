#include "QZReplyBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The bytes held in the string itself, before any piece: nearly every reply
// fits, and a string this small costs little when it doubles.
constexpr size_t kHeadBytes = 1u << 20;

}  // namespace

void QZReplyBuffer::Reserve(size_t bytes) {
  if (size_ == 0 && pieces_.empty()) head_.reserve(bytes);
}

void QZReplyBuffer::Append(const char* data, size_t length) {
  if (pieces_.empty() && head_.size() + length <= std::max(head_.capacity(), kHeadBytes)) {
    head_.append(data, length);
    size_ += length;
    return;
  }
  while (length > 0) {
    if (pieces_.empty() || pieces_.back().used == kPieceBytes) AddPiece();
    Piece& piece = pieces_.back();
    const size_t taken = std::min(length, kPieceBytes - piece.used);
    std::memcpy(piece.bytes + piece.used, data, taken);
    piece.used += taken;
    data += taken;
    length -= taken;
    size_ += taken;
  }
}

void QZReplyBuffer::AddPiece() {
  pieces_.emplace_back();
  // Mapped from the system, not from the heap: a piece given back goes back
  // to the system at once, where the heap might keep it for later.
  void* const bytes = ::mmap(nullptr, kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) {
    pieces_.pop_back();
    throw std::bad_alloc();
  }
  pieces_.back().bytes = static_cast<char*>(bytes);
}

void QZReplyBuffer::FreePiece(Piece& piece) {
  if (piece.bytes) ::munmap(piece.bytes, kPieceBytes);
  piece.bytes = nullptr;
  piece.used = 0;
}

std::string QZReplyBuffer::Take() {
  std::string whole;
  if (pieces_.empty()) {
    whole = std::move(head_);
  } else {
    // The string's room is taken from the system untouched: it grows in
    // memory as the pieces are copied into it and given back.
    whole.reserve(size_);
    whole.append(head_);
    for (Piece& piece : pieces_) {
      whole.append(piece.bytes, piece.used);
      FreePiece(piece);
    }
  }
  Clear();
  return whole;
}

void QZReplyBuffer::Clear() {
  for (Piece& piece : pieces_) FreePiece(piece);
  pieces_.clear();
  pieces_.shrink_to_fit();
  std::string().swap(head_);
  size_ = 0;
}
