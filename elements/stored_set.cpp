// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_set.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace elements {
namespace {

constexpr char kMagic[16] = {'V', 'E', 'L', 'M', 'O', 'R', 'A', 'N', '-', 'S', 'E', 'T', ' ', 'v', '1', '\n'};
constexpr std::uint64_t kByteOrder = 0x0102030405060708u;  // as written: tells a foreign byte order
constexpr std::uint64_t kMostBodies = std::uint64_t(1) << 32;
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

struct Header {
  char magic[16];
  std::uint64_t byteOrder;
  std::uint64_t bodies;
  std::uint64_t nameBytes;
};

std::uint64_t StoredBytes(std::uint64_t bodies, std::uint64_t nameBytes) {
  return sizeof(Header) + bodies * (7 * sizeof(double) + sizeof(float) + 1 + sizeof(std::uint64_t)) + nameBytes +
         sizeof(std::uint32_t);
}

}  // namespace

bool WriteStoredSet(const ElementSet& set, const std::function<bool(std::string_view)>& write) {
  uLong crc = crc32(0, nullptr, 0);
  auto put = [&](const void* data, std::size_t bytes) {
    crc = crc32_z(crc, static_cast<const Bytef*>(data), bytes);
    return write(std::string_view(static_cast<const char*>(data), bytes));
  };
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.byteOrder = kByteOrder;
  header.bodies = set.size();
  header.nameBytes = set.names_.size();
  if (!put(&header, sizeof header)) return false;
  for (const double* column : {set.q_.data(), set.e_.data(), set.inclination_.data(), set.node_.data(),
                               set.perihelionArgument_.data(), set.perihelionJd_.data(), set.epochJd_.data()}) {
    if (!put(column, set.size() * sizeof(double))) return false;
  }
  if (!put(set.magnitude_.data(), set.magnitude_.size() * sizeof(float))) return false;
  if (!put(set.kinds_.data(), set.kinds_.size())) return false;
  if (!put(set.nameEnds_.data(), set.nameEnds_.size() * sizeof(std::uint64_t))) return false;
  if (!put(set.names_.data(), set.names_.size())) return false;
  const std::uint32_t sum = std::uint32_t(crc);
  return write(std::string_view(reinterpret_cast<const char*>(&sum), sizeof sum));
}

std::optional<ElementSet> ReadStoredSet(std::uint64_t totalBytes,
                                        const std::function<bool(void*, std::size_t)>& read) {
  uLong crc = crc32(0, nullptr, 0);
  auto get = [&](void* into, std::size_t bytes) {
    if (bytes == 0) return true;
    if (!read(into, bytes)) return false;
    crc = crc32_z(crc, static_cast<const Bytef*>(into), bytes);
    return true;
  };
  Header header{};
  if (totalBytes < sizeof header || !get(&header, sizeof header)) return std::nullopt;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byteOrder != kByteOrder) return std::nullopt;
  if (header.bodies == 0 || header.bodies >= kMostBodies || header.nameBytes > totalBytes ||
      StoredBytes(header.bodies, header.nameBytes) != totalBytes) {
    return std::nullopt;
  }
  const std::size_t n = std::size_t(header.bodies);
  ElementSet set;
  const auto getColumn = [&](auto& column) {
    column.resize(n);
    return get(column.data(), n * sizeof(double));
  };
  if (!getColumn(set.q_) || !getColumn(set.e_) || !getColumn(set.inclination_) || !getColumn(set.node_) ||
      !getColumn(set.perihelionArgument_) || !getColumn(set.perihelionJd_) || !getColumn(set.epochJd_)) {
    return std::nullopt;
  }
  set.magnitude_.resize(n);
  set.kinds_.resize(n);
  set.nameEnds_.resize(n);
  set.names_.resize(std::size_t(header.nameBytes));
  if (!get(set.magnitude_.data(), n * sizeof(float)) || !get(set.kinds_.data(), n) ||
      !get(set.nameEnds_.data(), n * sizeof(std::uint64_t)) || !get(set.names_.data(), set.names_.size())) {
    return std::nullopt;
  }
  std::uint32_t stored = 0;
  const std::uint32_t sum = std::uint32_t(crc);
  if (!read(&stored, sizeof stored) || stored != sum) return std::nullopt;
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (set.kinds_[i] > std::uint8_t(BodyKind::Comet) || set.nameEnds_[i] < previous) return std::nullopt;
    previous = set.nameEnds_[i];
  }
  if (previous != header.nameBytes) return std::nullopt;
  return set;
}

}  // namespace elements
