#pragma once

#include "backend/server/HttpTypes.h"

#include <boost/beast/core/file.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace backend {

// A byte range of an open file as an HTTP body. The file is read one chunk at a time as the
// peer takes the bytes, so a slow reader holds one chunk, not the file.
struct FileRangeBody {
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    struct value_type {
        beast::file file;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    static std::uint64_t size(const value_type& body) { return body.length; }

    class writer {
    public:
        using const_buffers_type = net::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, value_type& body) : m_body(body) {}

        void init(beast::error_code& error) {
            m_left = m_body.length;
            if (m_left > 0) m_body.file.seek(m_body.offset, error);
        }

        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& error) {
            error = {};
            if (m_left == 0) return boost::none;
            std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, m_chunk.size()));
            std::size_t got = m_body.file.read(m_chunk.data(), wanted, error);
            if (error) return boost::none;
            if (got == 0) {  // the file became shorter while it was sent
                error = net::error::eof;
                return boost::none;
            }
            m_left -= got;
            return {{const_buffers_type(m_chunk.data(), got), m_left > 0}};
        }

    private:
        value_type& m_body;
        std::uint64_t m_left = 0;
        std::array<char, kChunkBytes> m_chunk;
    };
};

using FileResponse = http::response<FileRangeBody>;

} // namespace backend
