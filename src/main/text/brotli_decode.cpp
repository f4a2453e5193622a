#include "text/brotli_decode.h"

#include <memory>

#include <brotli/decode.h>

namespace kelvo {
namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

} // namespace

std::expected<std::string, std::string> brotli_decode(std::span<const unsigned char> stream) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::unexpected("brotli: cannot create a decoder");
    }
    std::string decoded;
    size_t available_in = stream.size();
    const uint8_t* next_in = stream.data();
    unsigned char chunk[4096];
    while (true) {
        size_t available_out = sizeof chunk;
        uint8_t* next_out = chunk;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        decoded.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (available_in != 0) {
                return std::unexpected("brotli: bytes after the end of the stream");
            }
            return decoded;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            continue;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            return std::unexpected("brotli: truncated stream");
        case BROTLI_DECODER_RESULT_ERROR:
            return std::unexpected(
                std::string("brotli: ") +
                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
        }
    }
}

} // namespace kelvo
