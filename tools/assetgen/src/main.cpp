// assetgen: builds the game's resource folder from the sources under assets/.
//
//   assetgen --src REPO --out RES [--cache DIR] [--jobs N] [--strict]
//   assetgen --src REPO --out RES --gallery DIR
//   assetgen --icon SVG --sizes N,N,... --out DIR
//
// Missing art is reported and tolerated unless --strict is given; broken input always fails.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Context.h"
#include "FileUtil.h"
#include "Gallery.h"
#include "Hasher.h"
#include "IconBuilder.h"
#include "Pipeline.h"

// Font and SVG libraries keep caches for the life of the process; LeakSanitizer builds would
// otherwise fail the resource step on them. Our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:librsvg-2.so\n";
}

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --src REPO --out RES [--cache DIR] [--jobs N] [--strict]\n"
                 "       assetgen --src REPO --out RES --gallery DIR\n"
                 "       assetgen --icon SVG --sizes N,N,... --out DIR\n");
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::Context context;
    std::string gallery;
    std::string icon;
    std::string sizes;
    bool strict = false;
    unsigned jobs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--src") {
            context.source = value();
        } else if (arg == "--out") {
            context.out = value();
        } else if (arg == "--cache") {
            context.cache = value();
        } else if (arg == "--gallery") {
            gallery = value();
        } else if (arg == "--icon") {
            icon = value();
        } else if (arg == "--sizes") {
            sizes = value();
        } else if (arg == "--jobs") {
            jobs = static_cast<unsigned>(std::atoi(value().c_str()));
        } else if (arg == "--strict") {
            strict = true;
        } else {
            usage();
            return 2;
        }
    }
    if (!icon.empty()) {
        if (sizes.empty() || context.out.empty()) {
            usage();
            return 2;
        }
        try {
            assetgen::IconBuilder(icon, assetgen::IconBuilder::parseSizes(sizes))
                .writeTo(context.out);
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "assetgen: %s\n", error.what());
            return 1;
        }
    }
    if (context.source.empty() || context.out.empty()) {
        usage();
        return 2;
    }
    // Only the image codecs are used; no window, no audio device.
    if ((IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG) & IMG_INIT_JPG) == 0) {
        std::fprintf(stderr, "assetgen: JPEG support is missing: %s\n", IMG_GetError());
        return 1;
    }
    int status = 0;
    try {
        if (!gallery.empty()) {
            status = assetgen::Gallery(context.out).write(gallery) ? 0 : 1;
        } else {
            // Any change to the tool itself invalidates every cached output.
            try {
                context.toolHash =
                    assetgen::Hasher().add(assetgen::readFile("/proc/self/exe")).hex();
            } catch (const std::exception&) {
                context.toolHash = "unknown";
            }
            status = assetgen::Pipeline(context).run(jobs, strict) ? 0 : 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "assetgen: %s\n", error.what());
        status = 1;
    }
    IMG_Quit();
    return status;
}
