// make_templates: makes the frame-mark template file "Tessamorin.img" from
// the frame style of the synthetic scans and checks it.
//
//   make_templates OUT.img        make the file, then check it
//   make_templates --check FILE   check an existing file
//
// The check (on other sheets, tools/FrameTemplateMaker.h) prints, per kind
// of candidate, the count, the share accepted and the range of distances to
// the templates, and fails (exit code 1) unless at least 85 % of the frame
// candidates lie at most 0.04 from their side's template, at most 5 % of the
// text candidates and 2 % of the grid candidates do, and no scanner-edge
// candidate does.
#include "tools/FrameTemplateMaker.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) try {
    if (argc < 2 || (std::string(argv[1]) == "--check" && argc < 3)) {
        std::fprintf(stderr, "usage: make_templates OUT.img | make_templates --check FILE\n");
        return 2;
    }
    TFrameTemplates templates;
    if (std::string(argv[1]) == "--check") {
        LoadFrameTemplates(templates, argv[2]);
    } else {
        templates = MakeFrameTemplates(MakingRecipe());
        SaveFrameTemplates(templates, argv[1]);
        std::printf("written %s\n", argv[1]);
    }
    const TTemplateCheck check = CheckFrameTemplates(templates, CheckRecipe());
    std::printf("%s%s\n", check.Summary(true).c_str(), check.Passed() ? "check passed" : "CHECK FAILED");
    return check.Passed() ? 0 : 1;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_templates: %s\n", e.what());
    return 1;
}
