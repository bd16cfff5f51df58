/*
 * Plans the asset build as a list of independent jobs, runs them on a pool of threads and sums up
 * their reports. Planning is single-threaded: it loads the tables, checks that they agree and that
 * the claimed output names do not collide, and throws before any job starts if they don't. Titles,
 * jobs and reports share one index, which ties a message to its job and keeps the printed order
 * free of thread timing. A job's exception becomes an error in its own report, so the remaining
 * jobs still run.
 */
#include "Pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "AtlasBuilder.h"
#include "AtlasTable.h"
#include "FileUtil.h"
#include "ImageBuilder.h"
#include "Inventory.h"
#include "MapBuilder.h"
#include "ParticleBuilder.h"
#include "Report.h"
#include "SheetBuilder.h"
#include "SoundBuilder.h"
#include "TextTableBuilder.h"

namespace assetgen {

// Groups the rows by sheet: the second column names the sheet and the first a frame expected in
// it. Rows with fewer than two columns are passed over. The frames are appended to the context's
// lists, so a second call would add them again.
void Pipeline::loadFrameList() {
    const fs::path list = m_context.source / "tools" / "assetgen" / "data" / "frames.tsv";
    for (const auto& row : readTable(list)) {
        if (row.size() >= 2) {
            m_context.expectedFrames[row[1]].push_back(row[0]);
        }
    }
}

// Throws on bad tables or clashing outputs; problems inside jobs are reported and turn the result
// false instead. The context's frame lists are filled in before the threads start and are not
// changed here afterwards.
bool Pipeline::run(unsigned threads, bool strict) {
    const auto started = std::chrono::steady_clock::now();
    loadFrameList();
    fs::create_directories(m_context.out);
    if (!m_context.cache.empty()) {
        fs::create_directories(m_context.cache);
    }

    std::vector<std::string> titles;
    std::vector<std::function<Report()>> jobs;
    // The only place that extends the two lists, so titles[i] always belongs to jobs[i].
    auto add = [&](std::string title, std::function<Report()> job) {
        titles.push_back(std::move(title));
        jobs.push_back(std::move(job));
    };

    // Sheets first: they are the slowest jobs, so they start before the small ones.
    for (const auto& row : readTable(m_context.assets() / "sheets.tsv")) {
        if (row.size() < 2) {
            throw std::runtime_error("sheets.tsv: a row needs a plist path and a texture file");
        }
        // The row is captured by value because the job runs long after this loop variable is gone.
        add(row[0], [this, row] { return SheetBuilder(m_context, row[0], row[1]).run(); });
        m_context.expectedFrames[row[0]];  // every listed sheet gets checked, even if unnamed
    }
    // This has to come before other jobs are added: at this point the titles are exactly the
    // sheets' plist paths, so a match means that the sheet is listed.
    for (const auto& [sheet, frames] : m_context.expectedFrames) {
        bool listed = false;
        for (const auto& title : titles) {
            listed = listed || title == sheet;
        }
        if (!listed) {
            throw std::runtime_error("frames.tsv names the sheet " + sheet +
                                     ", which sheets.tsv does not list");
        }
    }
    // Two jobs writing one file would make the result depend on thread timing.
    std::set<std::string> outputs;
    auto claim = [&outputs](const std::string& output, const std::string& by) {
        // insert() reports false when the name is already in the set, so test and entry are one
        // step.
        if (!outputs.insert(output).second) {
            throw std::runtime_error(by + " would overwrite " + output +
                                     ", which another source already makes");
        }
    };
    for (const auto& row : readTable(m_context.assets() / "sheets.tsv")) {
        claim(row[0], "sheets.tsv");
        claim(row[1], "sheets.tsv");
    }
    for (const AtlasSpec& atlas : kAtlases) {
        claim(std::string(atlas.file), "the digit atlas table");
    }
    const fs::path imageRoot = m_context.assets() / "art" / "images";
    for (const fs::path& svg : listFiles(imageRoot, ".svg", true)) {
        // Dropping the four characters of ".svg" leaves the output name: icons/star.png.svg makes
        // icons/star.png. The path is relative to the image root, which keeps it comparable with
        // the other claimed names.
        const std::string output = svg.string().substr(0, svg.string().size() - 4);
        claim(output, (imageRoot / svg).string());
        add(svg.string(), [this, svg] { return ImageBuilder(m_context, svg).run(); });
    }
    // Missing pictures become one warning with a count instead of an error each, so the build
    // succeeds without them unless strict is set.
    add("standalone images", [this, imageRoot] {
        Report report;
        int missing = 0;
        std::string list;
        for (std::string_view image : kStandaloneImages) {
            if (!fs::exists(imageRoot / (std::string(image) + ".svg"))) {
                // The count is raised after the test, so the first name gets no comma in front of
                // it.
                list += missing++ ? ", " : "";
                list += image;
            }
        }
        if (missing) {
            report.missingArt = missing;
            report.warnings.push_back(std::to_string(missing) +
                                      " standalone images have no art yet (" + list + ")");
        }
        return report;
    });
    for (const AtlasSpec& atlas : kAtlases) {
        add(std::string(atlas.file),
            [this, &atlas] { return AtlasBuilder(m_context, atlas).run(); });
    }
    for (std::string_view effect : kParticleEffects) {
        add("ParticleSystem/" + std::string(effect) + ".plist",
            [this, effect] { return ParticleBuilder(m_context, std::string(effect)).run(); });
    }
    add("special.tmx", [this] { return MapBuilder(m_context).run(); });
    for (std::string_view sound : kSounds) {
        add(std::string(sound),
            [this, sound] { return SoundBuilder(m_context, std::string(sound)).run(); });
    }
    add("xml/text.xml", [this] { return TextTableBuilder(m_context).run(); });

    if (threads == 0) {
        // hardware_concurrency() may return 0 when the number is unknown; the clamp turns that
        // into one thread and caps large machines at eight.
        threads = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    }
    // Sized in full before the threads start. Each worker writes only the element whose index it
    // took, so no lock is needed and the vector never reallocates under them.
    std::vector<Report> reports(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands out every index once. Jobs start in list order, and a thread
        // that gets a short job simply takes the next one.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                reports[i] = jobs[i]();
            } catch (const std::exception& error) {
                reports[i].errors.push_back(error.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    // After the joins all reports are complete and can be read without synchronisation.
    for (auto& thread : pool) {
        thread.join();
    }

    int errors = 0;
    int missing = 0;
    int rebuilt = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        for (const auto& note : reports[i].notes) {
            std::printf("assetgen: %s\n", note.c_str());
        }
        for (const auto& warning : reports[i].warnings) {
            std::printf("assetgen: warning: %s\n", warning.c_str());
        }
        for (const auto& error : reports[i].errors) {
            // Errors go to stderr under the job's title, while notes, warnings and the summary go
            // to stdout.
            std::fprintf(stderr, "assetgen: error: %s: %s\n", titles[i].c_str(), error.c_str());
        }
        errors += static_cast<int>(reports[i].errors.size());
        missing += reports[i].missingArt;
        rebuilt += reports[i].rebuilt ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %d of %zu outputs rebuilt in %.1f s\n", rebuilt, jobs.size(), seconds);
    if (missing > 0) {
        std::printf("assetgen: warning: %d pictures are missing or unreadable in total%s\n",
                    missing,
                    strict ? " (an error under --strict)" : "; the game shows its placeholder");
    }
    std::fflush(stdout);
    // Missing art alone fails the run only under strict; an error fails it either way.
    return errors == 0 && !(strict && missing > 0);
}

}  // namespace assetgen
