/*
 * Serves a drawing's bytes through one cursor, pos_, over the range data_ to size_. For memory and
 * mapped files that range is the whole input from the start. For other descriptors it is a window
 * that Fill slides and refills, with base_ counting the bytes already dropped. The reading methods
 * call Fill only when the range runs short, so they work alike on both. A refill moves bytes, so
 * views handed out earlier end with it.
 */
#include "engine/dxf/reader/ByteInput.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/dxf/reader/ReadError.h"

namespace dxf::reader {

namespace {
// The window of input that cannot be mapped (pipes, terminals): small, since it only
// has to hold the longest tag a peek asks for and grows when one is longer.
constexpr std::size_t kWindow = 1 << 16;

// A failed fstat, a pipe and an empty file all give 0, which sends the constructor to the window
// instead of mmap, which refuses a zero length.
std::uint64_t RegularFileSize(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
             ? static_cast<std::uint64_t>(info.st_size)
             : 0;
}

}  // namespace

ByteInput::ByteInput(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

ByteInput::ByteInput(int fd, std::string name)
    : ByteInput(fd, std::move(name), RegularFileSize(fd)) {}

ByteInput::ByteInput(int fd, std::string name, std::uint64_t fileSize)
    : fd_(fd), name_(std::move(name)) {
  // A regular file is mapped and read in place: no copy, no window to refill.
  if (fileSize > 0) {
    const auto length = static_cast<std::size_t>(fileSize);
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map != MAP_FAILED) {
      ::madvise(map, length, MADV_SEQUENTIAL);
      mapped_ = map;
      mappedSize_ = length;
      data_ = static_cast<const char*>(map);
      size_ = length;
      return;
    }
  }
  // Also reached when mmap fails: the file is then read through the window like a pipe.
  buffer_.resize(kWindow);
  data_ = buffer_.data();
}

ByteInput::~ByteInput() {
  if (mapped_ != nullptr) ::munmap(mapped_, mappedSize_);
  if (fd_ >= 0) ::close(fd_);
}

bool ByteInput::Fill(std::size_t need) {
  // A view or a mapping already holds all its bytes, so running short there means the end.
  if (fd_ < 0 || mapped_ != nullptr) return false;
  bool grew = false;
  while (size_ - pos_ < need) {
    // Keep the unconsumed tail at the front so the window never grows beyond
    // what a single peek asks for.
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, size_ - pos_);
      // Keeps offset() unchanged: base_ 0 with pos_ 65000 becomes base_ 65000 with pos_ 0.
      base_ += pos_;
      size_ -= pos_;
      pos_ = 0;
    }
    // With 40000 unread bytes in a window of 65536, 25536 are free, less than 32768, so it doubles
    // to 131072.
    if (buffer_.size() - size_ < kWindow / 2) buffer_.resize(std::max(buffer_.size() * 2, need));
    // The resize may have moved the buffer.
    data_ = buffer_.data();
    ssize_t got = ::read(fd_, buffer_.data() + size_, buffer_.size() - size_);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ReadError(name_ + ": byte offset " + std::to_string(base_ + size_) +
                      ": cannot read the file: " + std::strerror(errno));
    }
    if (got == 0) break;
    size_ += static_cast<std::size_t>(got);
    grew = true;
  }
  // True means some bytes came, perhaps fewer than `need`.
  return grew;
}

std::string_view ByteInput::Peek(std::size_t n) {
  if (size_ - pos_ < n) Fill(n);
  return {data_ + pos_, std::min(n, size_ - pos_)};
}

void ByteInput::Skip(std::size_t n) {
  while (n > 0) {
    // Skipping past the end stops there without an error.
    if (pos_ == size_ && !Fill(1)) return;
    std::size_t step = std::min(n, size_ - pos_);
    pos_ += step;
    n -= step;
  }
}

bool ByteInput::ReadUntil(char delimiter, std::string& out) {
  for (;;) {
    if (pos_ == size_ && !Fill(1)) return false;
    const char* start = data_ + pos_;
    const void* hit = std::memchr(start, delimiter, size_ - pos_);
    if (hit != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(hit) - start);
      out.append(start, length);
      pos_ += length + 1;
      return true;
    }
    out.append(start, size_ - pos_);
    // Marking the run consumed before the refill keeps a long value from growing the window.
    pos_ = size_;
  }
}

bool ByteInput::ReadUntil(char delimiter, std::string_view& out, std::string& spill) {
  if (pos_ < size_) {
    const char* start = data_ + pos_;
    const void* hit = std::memchr(start, delimiter, size_ - pos_);
    if (hit != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(hit) - start);
      out = std::string_view(start, length);
      pos_ += length + 1;
      return true;
    }
  }
  spill.clear();
  // The search above consumed nothing, so this starts again at the same byte.
  const bool found = ReadUntil(delimiter, spill);
  out = spill;
  return found;
}

bool ByteInput::Read(void* destination, std::size_t n) {
  char* to = static_cast<char*>(destination);
  while (n > 0) {
    // On false, the bytes before the end are already copied and consumed.
    if (pos_ == size_ && !Fill(1)) return false;
    std::size_t step = std::min(n, size_ - pos_);
    std::memcpy(to, data_ + pos_, step);
    pos_ += step;
    to += step;
    n -= step;
  }
  return true;
}

bool ByteInput::AtEnd() { return pos_ == size_ && !Fill(1); }

}  // namespace dxf::reader
