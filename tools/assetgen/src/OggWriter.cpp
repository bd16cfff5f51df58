/*
 * Turns a buffer of mono samples into a complete Ogg Vorbis file held in a string. The samples go
 * in chunks through libvorbis, which yields blocks and then packets; libogg gathers the packets
 * into pages, and the pages are appended to the result. The three header packets must go in before
 * any audio, and a write of zero samples ends the stream.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace assetgen {

namespace {

// A page only points into the stream's own buffers, so it has to be copied out before the next
// call on that stream.
void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string encodeOgg(const std::vector<float>& samples, int rate, int serial, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out on pages of their own, since Vorbis audio has to begin on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(out, page);
    }

    constexpr size_t kChunk = 4096;
    size_t position = 0;
    bool finished = false;
    while (!finished) {
        // 10000 samples go in as 4096, 4096 and 1808; the fourth pass finds count 0 and closes the
        // stream. Empty input gets there on the first pass.
        const size_t count = std::min(kChunk, samples.size() - position);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                buffer[0][i] = samples[position + i];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            position += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // The null packet leaves the output to the bitrate calls below, which hand out the
            // finished packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) {
                        finished = true;
                    }
                }
            }
        }
        if (count == 0) {
            // Flush whatever the last block left behind.
            while (ogg_stream_flush(&stream, &page) != 0) {
                appendPage(out, page);
            }
            finished = true;
        }
    }
    // The info goes last because the DSP state was set up from it and still points to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace assetgen
