#pragma once
// Zip files written byte by byte, for the layouts libzip's writer does not make: entries streamed
// with data descriptors (sizes after the data, as `zip -` writes them), ZIP64 fields in the local
// headers, data in front of the archive, and entries with any compression method number.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct RawEntry {
    std::string name;
    std::string data;          // uncompressed
    uint16_t method = 8;       // 0 stored, 8 deflated (by zlib here), anything else: `data` as is
    bool streamed = false;     // sizes and CRC in a data descriptor after the data
    bool zip64Local = false;   // a ZIP64 extra field in the local header
};

struct RawZipOptions {
    std::string prefix;            // bytes in front of the archive (a self-extractor's stub)
    bool offsetsIncludePrefix = true;  // as `zip -A` fixes them; false: as a plain `cat`
};

inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string RawZip(const std::vector<RawEntry>& entries, const RawZipOptions& options = {}) {
    auto le = [](std::string& s, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string body, central;
    uint64_t base = options.offsetsIncludePrefix ? options.prefix.size() : 0;
    for (const auto& e : entries) {
        std::string packed = e.method == 8 ? RawDeflate(e.data) : e.data;
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                      uInt(e.data.size())));
        uint64_t offset = base + body.size();
        uint16_t flags = uint16_t(0x800 | (e.streamed ? 0x8 : 0));
        std::string local;
        le(local, 0x04034b50, 4);
        le(local, e.zip64Local ? 45 : 20, 2);
        le(local, flags, 2);
        le(local, e.method, 2);
        le(local, 0, 4);  // time and date
        le(local, e.streamed ? 0 : crc, 4);
        std::string extra;
        if (e.zip64Local) {
            le(local, 0xFFFFFFFF, 4);
            le(local, 0xFFFFFFFF, 4);
            le(extra, 0x0001, 2);
            le(extra, 16, 2);
            le(extra, e.streamed ? 0 : e.data.size(), 8);
            le(extra, e.streamed ? 0 : packed.size(), 8);
        } else {
            le(local, e.streamed ? 0 : packed.size(), 4);
            le(local, e.streamed ? 0 : e.data.size(), 4);
        }
        le(local, e.name.size(), 2);
        le(local, extra.size(), 2);
        body += local + e.name + extra + packed;
        if (e.streamed) {
            le(body, 0x08074b50, 4);
            le(body, crc, 4);
            le(body, packed.size(), e.zip64Local ? 8 : 4);
            le(body, e.data.size(), e.zip64Local ? 8 : 4);
        }
        le(central, 0x02014b50, 4);
        le(central, (3 << 8) | 20, 2);  // made on Unix
        le(central, e.zip64Local ? 45 : 20, 2);
        le(central, flags, 2);
        le(central, e.method, 2);
        le(central, 0, 4);
        le(central, crc, 4);
        le(central, packed.size(), 4);
        le(central, e.data.size(), 4);
        le(central, e.name.size(), 2);
        le(central, 0, 2);  // extra
        le(central, 0, 2);  // comment
        le(central, 0, 2);  // disk
        le(central, 0, 2);  // internal attributes
        bool dir = !e.name.empty() && e.name.back() == '/';
        le(central, uint64_t(dir ? 040755 : 0100644) << 16, 4);
        le(central, offset, 4);
        central += e.name;
    }
    std::string end;
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    le(end, entries.size(), 2);
    le(end, entries.size(), 2);
    le(end, central.size(), 4);
    le(end, base + body.size(), 4);
    le(end, 0, 2);
    return options.prefix + body + central + end;
}

}  // namespace TestSupport
