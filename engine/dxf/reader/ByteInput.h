#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxf::reader {

// The bytes of one drawing, read front to back. A regular file is mapped; anything
// else (a pipe) is read through a window that streams a drawing of any size without
// holding it whole; memory is handed over as it is.
class ByteInput {
 public:
  // `bytes` must outlive the input.
  explicit ByteInput(std::string_view bytes);
  // Takes ownership of an open file descriptor; `name` is for read errors.
  ByteInput(int fd, std::string name);
  // The same when the caller has found what fd is: `fileSize` is the size of the
  // regular file it reads (0 when it is not one: then it is read through the window).
  ByteInput(int fd, std::string name, std::uint64_t fileSize);
  ~ByteInput();
  ByteInput(const ByteInput&) = delete;
  ByteInput& operator=(const ByteInput&) = delete;

  // Up to `n` bytes ahead without consuming them; fewer only at the end.
  std::string_view Peek(std::size_t n);
  void Skip(std::size_t n);
  // Appends the bytes before the next `delimiter` to `out` and consumes both.
  // False when the input ends before a delimiter (what there was is appended).
  bool ReadUntil(char delimiter, std::string& out);
  // The same without a copy where it can: `out` views the input up to the delimiter,
  // valid until the input is next read; a run that crosses the end of the window is
  // gathered in `spill`, which `out` then views.
  bool ReadUntil(char delimiter, std::string_view& out, std::string& spill);
  // Copies exactly `n` bytes; false when the input ends first.
  bool Read(void* destination, std::size_t n);
  bool AtEnd();
  // Offset of the next byte from the start of the input.
  std::uint64_t offset() const { return base_ + pos_; }

  // Whether all of the input is in memory (a mapped file or a view): then the tag
  // readers scan it in place through Rest() and MoveTo() instead of asking for
  // each run of bytes.
  bool whole() const { return fd_ < 0 || mapped_ != nullptr; }
  // The unread bytes; all that remains when whole().
  std::string_view Rest() const { return {data_ + pos_, size_ - pos_}; }
  // Consumes the bytes up to `next`, a position inside Rest().
  void MoveTo(const char* next) { pos_ = static_cast<std::size_t>(next - data_); }
  // All of the input, read or not, and a move to any offset of it; when whole().
  std::string_view All() const { return {data_, size_}; }
  void MoveToOffset(std::uint64_t offset) { pos_ = static_cast<std::size_t>(offset); }

 private:
  // Makes at least `need` bytes available unless the input ends; false when no
  // new byte could be had.
  bool Fill(std::size_t need);

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;
  int fd_ = -1;
  std::string name_;
  std::vector<char> buffer_;
  void* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
};

}  // namespace dxf::reader
