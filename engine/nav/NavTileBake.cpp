/*
 * Stores built Detour tiles in one byte string and takes them back, so a mesh can be had without
 * building it. Add builds a tile and files it under a key computed from its boxes; Find computes
 * the same key to look it up. Write and Read are mirror images and must change together, field by
 * field, along with the layout named in kMagic. Read trusts nothing in the bytes: each tile has to
 * pass its checksum and a length check before it is held.
 */
#include "engine/nav/NavTileBake.h"

#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include "engine/FileInput.h"
#include "engine/nav/detail/NavMesh.h"
#include "engine/nav/detail/RecastBuild.h"

namespace engine {

namespace {

// The bake's first bytes name its layout: a tile count, then per tile its key, its
// bounds, its size, a checksum of its bytes and the bytes; numbers little-endian.
constexpr char kMagic[] = "pumpwick navigation bake 1\n";
// Leaves out the literal's closing zero, which is not part of the file.
constexpr std::size_t kMagicSize = sizeof(kMagic) - 1;
constexpr std::size_t kMaxBakeBytes = 16u << 20;

// 64-bit FNV-1a: xor in a byte, then multiply. The cast to unsigned char keeps bytes from 0x80 up
// from being sign-extended, so the result is the same whether char is signed or not.
uint64_t Checksum(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

// Lowest byte first whatever the machine's own order: 258 in 4 bytes becomes 02 01 00 00.
void PutNumber(std::string* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutVector(std::string* out, const glm::vec3& v) {
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t bits = 0;
        // Copies the float's bits rather than converting its value, so a bound reads back exactly
        // as it was built.
        std::memcpy(&bits, &v[axis], sizeof(bits));
        PutNumber(out, bits, 4);
    }
}

// Reads numbers off the front of the bytes; once short, every read fails.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    bool Number(int bytes, uint64_t* value) {
        // Checked before at_ moves, so at_ never passes the end and the unsigned subtraction in
        // left() can't wrap.
        if (left() < static_cast<std::size_t>(bytes)) {
            return false;
        }
        *value = 0;
        for (int i = 0; i < bytes; ++i) {
            *value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        }
        at_ += static_cast<std::size_t>(bytes);
        return true;
    }
    bool Vector(glm::vec3* v) {
        for (int axis = 0; axis < 3; ++axis) {
            uint64_t bits = 0;
            if (!Number(4, &bits)) {
                return false;
            }
            const auto word = static_cast<uint32_t>(bits);
            std::memcpy(&(*v)[axis], &word, sizeof(word));
        }
        return true;
    }
    bool Bytes(std::size_t size, std::string* out) {
        if (left() < size) {
            return false;
        }
        out->assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    // A reference, so the string has to outlive the reader.
    const std::string& bytes_;
    std::size_t at_;
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
constexpr std::size_t Align4(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

// Whether the tile is as long as its header says, section by section as Detour lays it
// out, so Detour never reads past its end.
bool WholeTile(const std::string& data) {
    dtMeshHeader header;
    if (data.size() < sizeof(header)) {
        return false;
    }
    // Copied out because the string's bytes needn't be aligned for a dtMeshHeader.
    std::memcpy(&header, data.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        return false;
    }
    const int counts[] = {header.vertCount,       header.polyCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount,     header.offMeshConCount};
    for (const int count : counts) {
        // A negative count would turn into a huge size_t below, and the upper limit keeps the sum
        // from overflowing where size_t has 32 bits.
        if (count < 0 || count > (1 << 20)) {
            return false;
        }
    }
    const auto n = [](int count) { return static_cast<std::size_t>(count); };
    const std::size_t size =
        Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * n(header.vertCount)) +
        Align4(sizeof(dtPoly) * n(header.polyCount)) +
        Align4(sizeof(dtLink) * n(header.maxLinkCount)) +
        Align4(sizeof(dtPolyDetail) * n(header.detailMeshCount)) +
        Align4(sizeof(float) * 3 * n(header.detailVertCount)) +
        Align4(4 * n(header.detailTriCount)) + Align4(sizeof(dtBVNode) * n(header.bvNodeCount)) +
        Align4(sizeof(dtOffMeshConnection) * n(header.offMeshConCount));
    return size == data.size();
}

}  // namespace

bool NavTileBake::Read(const std::string& bytes, const std::string& file, std::string* error) {
    tiles_.clear();
    // Every refusal after this point goes through here, so tiles read before the bad one are not
    // left behind.
    const auto refuse = [&](const std::string& why) {
        tiles_.clear();
        *error = file + ": " + why;
        return false;
    };
    if (bytes.size() > kMaxBakeBytes) {
        return refuse("larger than " + std::to_string(kMaxBakeBytes >> 20) + " MB");
    }
    // Input shorter than the magic, even empty, compares unequal and is refused here, so the
    // reader starts inside the bytes.
    if (bytes.compare(0, kMagicSize, kMagic) != 0) {
        return refuse("not a navigation bake of this version");
    }
    Reader reader(bytes, kMagicSize);
    uint64_t count = 0;
    if (!reader.Number(4, &count)) {
        return refuse("cut short before its tile count");
    }
    // The count is not used to reserve memory; a false, huge one ends at the first tile that comes
    // up short.
    for (uint64_t index = 0; index < count; ++index) {
        const std::string tileName = "tile " + std::to_string(index + 1);
        uint64_t key = 0;
        uint64_t size = 0;
        uint64_t checksum = 0;
        BakedNavTile tile;
        // The order of these reads is the file's layout. The size must come before the bytes it
        // measures, and Bytes checks it against what is left before copying.
        if (!reader.Number(8, &key) || !reader.Vector(&tile.boundsMin) ||
            !reader.Vector(&tile.boundsMax) || !reader.Number(4, &size) ||
            !reader.Number(8, &checksum) || !reader.Bytes(size, &tile.data)) {
            return refuse("cut short in " + tileName);
        }
        // The checksum finds changed bytes; WholeTile finds a tile whose bytes match their
        // checksum but not the lengths its header gives.
        if (Checksum(tile.data) != checksum || !WholeTile(tile.data)) {
            return refuse(tileName + " is damaged");
        }
        // emplace leaves an existing key alone and reports false, which shows up a repeated key.
        if (!tiles_.emplace(key, std::move(tile)).second) {
            return refuse(tileName + " repeats an earlier tile");
        }
    }
    if (reader.left() != 0) {
        return refuse("bytes follow its last tile");
    }
    return true;
}

std::string NavTileBake::Write() const {
    std::string out(kMagic, kMagicSize);
    PutNumber(&out, tiles_.size(), 4);
    // The map goes in key order, so the same tiles give the same bytes in whatever order they were
    // added.
    for (const auto& [key, tile] : tiles_) {
        PutNumber(&out, key, 8);
        PutVector(&out, tile.boundsMin);
        PutVector(&out, tile.boundsMax);
        PutNumber(&out, tile.data.size(), 4);
        PutNumber(&out, Checksum(tile.data), 8);
        out += tile.data;
    }
    return out;
}

bool NavTileBake::Add(const std::vector<NavBox>& boxes) {
    detail::RecastTile built;
    // On failure nothing has been touched yet, so a tile already held under this key stays.
    if (!detail::NavMesh::BuildTile(boxes, &built)) {
        return false;
    }
    // Adding the same boxes again overwrites their tile instead of adding a second.
    BakedNavTile& tile = tiles_[detail::NavMesh::TileKey(boxes)];
    tile.data.assign(reinterpret_cast<const char*>(built.data),
                     static_cast<std::size_t>(built.size));
    tile.boundsMin = built.boundsMin;
    tile.boundsMax = built.boundsMax;
    // The buffer belongs to this function and comes from Detour's allocator, so dtFree releases
    // it, once its bytes are copied.
    dtFree(built.data);
    return true;
}

// The pointer is into the map: adding other tiles leaves it valid, but a Read ends it.
const BakedNavTile* NavTileBake::Find(const std::vector<NavBox>& boxes) const {
    const auto found = tiles_.find(detail::NavMesh::TileKey(boxes));
    return found == tiles_.end() ? nullptr : &found->second;
}

bool LoadNavTileBake(const std::string& path, NavTileBake* bake, std::string* error) {
    std::string bytes;
    // Holds the file to the same limit that Read applies to bytes from any source.
    if (!ReadFileUpTo(path, kMaxBakeBytes, &bytes)) {
        *error = path + ": cannot be read";
        return false;
    }
    return bake->Read(bytes, path, error);
}

}  // namespace engine
