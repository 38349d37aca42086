// matrixgen: builds the covering tables of the matrix shrinking modes.
//
//   matrixgen --out DIR [--levels N] [--threads T] [--report FILE] [--verbose]
//       writes DIR/kvr.dll (radius 1), DIR/dpo.dll (radius 2) and DIR/muvu.dll (radius 3);
//   matrixgen --update DIR --report FILE [--threads T] [--verbose]
//       rewrites the files in DIR and the report FILE: every table starts from the one in DIR (its
//       method taken from FILE) and is replaced only by a smaller code of a recorded short form or of
//       a construction without a search over the updated tables, level by level;
//   matrixgen --check DIR [--levels N] [--threads T]
//       builds the tables up to level N (matches with more than one slot) and compares them with the
//       files in DIR; exit status 1 on any difference;
//   matrixgen --check-files DIR
//       checks every table of the files in DIR on every point of its shape;
//   matrixgen --check-records
//       expands every recorded code and checks its size and, point by point, its covering radius;
//   matrixgen --search T B R --group M K --count C [--seed S] [--moves N] [--restarts Q]
//             [--stall X] [--tenure Y] [--split triples|pairs] [--tries N]
//       the long tabu search of the matrix method for T ternary and B binary matches and radius R:
//       C syndromes in Z3^M x Z2^K. With --split, codes are searched (seeds S, S + 1, ...) until one
//       has a split for the blockwise extension. Prints the entry for Records.cpp when it succeeds;
//   matrixgen --orbits T B R --budget W [--no-translate] [--seed S] [--moves N] [--tries N]
//       the tabu search for a code of at most W words of a pure shape that the cyclic shift of the
//       matches (and, unless --no-translate, adding 1 to every digit) maps onto itself, as a set
//       cover on the orbits. Prints the entry for Records.cpp when it succeeds;
//   matrixgen --colour T B R --levels L --tables DIR [--seed S] [--moves N] [--attempts N]
//             [--hot X] [--cold Y] [--tries N]
//       the blockwise extension by L triples of the table of T - 3L ternary and B binary matches and
//       radius R - L in DIR, coloured by simulated annealing (by default 200000 steps a word of the
//       base, 2 to 20 million) and completed by greedy patch words.
//       Prints the size reached (seeds S, S + 1, ... for --tries) and, when it is below the table
//       of the shape in DIR, the entry for Records.cpp;
//   matrixgen --split-seed T B R triples|pairs [--tries N] [--threads T]
//       builds the tables up to the level of the table that the tails extend to T ternary and B binary
//       matches and radius R, and tries the seeds 1, 2, ... of the split search on it. Prints the
//       entry for Records.cpp for the first seed that splits it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Blockwise.h"
#include "Build.h"
#include "Colouring.h"
#include "Cover.h"
#include "Matrix.h"
#include "MatrixFile.h"
#include "Records.h"

using namespace matrixgen;

namespace {

    // Indexed by radius. Radius 0 has no file, so loops over the files start at 1, and loadTable
    // answers radius 0 before it looks here.
    const char* const FileNames[MaxRadius + 1] = {nullptr, "kvr.dll", "dpo.dll", "muvu.dll"};

    // The tables of one radius in the form that fileBytes takes. Writing and --check both go
    // through this function, so they compare like with like.
    std::vector<FileEntry> entriesOf(const Builder& builder, int r)
    {
        std::vector<FileEntry> entries;
        for (const Table* table : builder.tables(r)) {
            entries.push_back({table->shape, rowsOf(table->shape, table->code)});
        }
        return entries;
    }

    // Writes one Markdown table per radius. The output is also input: readEarlier takes the radius
    // from the heading, the shape from the first two cells and the method from the last cell, so a
    // change to these has to be made there too.
    void report(const Builder& builder, int levels, FILE* out)
    {
        for (int r = 1; r <= MaxRadius; ++r) {
            int known = 0;
            int met = 0;
            uint64_t total = 0;
            std::fprintf(out, "\n## radius %d (%s)\n\n", r, FileNames[r]);
            std::fprintf(out, "| ternary | binary | key | rows | sphere-covering bound | best known | method |\n");
            std::fprintf(out, "|---|---|---|---|---|---|---|\n");
            for (const Table* table : builder.tables(r)) {
                const uint64_t bound = knownBound(table->shape, r);
                const uint64_t rows = table->code.size();
                total += rows;
                char target[32] = "";
                // A bound of 0 leaves the cell empty and keeps the shape out of both counts in the
                // closing line.
                if (bound > 0) {
                    ++known;
                    met += rows <= bound;
                    std::snprintf(target,
                                  sizeof target,
                                  "%llu%s",
                                  static_cast<unsigned long long>(bound),
                                  rows <= bound ? "" : " (missed)");
                }
                std::fprintf(out,
                             "| %d | %d | %d | %llu | %llu | %s | %s |\n",
                             table->shape.t,
                             table->shape.b,
                             table->shape.key(),
                             static_cast<unsigned long long>(rows),
                             static_cast<unsigned long long>(sphereBound(table->shape, r)),
                             target,
                             table->method.c_str());
            }
            // Without the leading ## this line is not mistaken for a heading when readEarlier
            // scans the report.
            std::fprintf(out,
                         "\nradius %d, levels 1-%d: %llu rows in all; %d of %d shapes with a best-known size meet it\n",
                         r,
                         levels,
                         static_cast<unsigned long long>(total),
                         met,
                         known);
        }
    }

    // Tests the recorded codes without building tables. It goes on after a failed code, so one run
    // lists the failures together, and the exit status is 1 if there was at least one.
    int checkRecords()
    {
        int failures = 0;
        const auto check = [&](const Shape& shape, int r, uint64_t words, const Code& code) {
            // The size is compared first, so the point-by-point test is skipped for a code of the
            // wrong length.
            const bool good = code.size() == words && covers(shape, code, r);
            std::printf("(t%d b%d r%d) %zu words: %s\n", shape.t, shape.b, r, code.size(), good ? "covers" : "FAILS");
            failures += good ? 0 : 1;
        };
        for (const Record& record : records()) {
            // For a matrix code the expected size is computed from the record itself, whereas the
            // short forms below state theirs.
            check(record.code.shape, record.r, record.code.words(), expand(record.code));
        }
        // An exception from expanding the short forms ends the check with status 1, whatever the
        // results so far.
        try {
            for (const RecordedCode& recorded : recordedCodes()) {
                check(recorded.shape, recorded.r, recorded.words, recorded.code);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "matrixgen: %s\n", e.what());
            return 1;
        }
        return failures == 0 ? 0 : 1;
    }

    // Tests the files on their own, with no builder and no report. An unreadable file ends the run
    // at once, while a bad table is counted and the scan goes on.
    int checkFiles(const std::string& dir)
    {
        int failures = 0;
        for (int r = 1; r <= MaxRadius; ++r) {
            const std::string path = dir + "/" + FileNames[r];
            std::vector<uint8_t> bytes;
            if (!readFile(path, bytes)) {
                std::fprintf(stderr, "matrixgen: cannot read %s\n", path.c_str());
                return 1;
            }
            uint64_t total = 0;
            for (int level = 1; level <= MaxLevel; ++level) {
                // Walks the shapes of a level from all ternary to all binary. Level 2 gives (2,
                // 0), (1, 1) and (0, 2).
                for (int t = level; t >= 0; --t) {
                    const Shape shape{t, level - t};
                    std::vector<uint32_t> rows;
                    Code code;
                    bool good = readRows(bytes, shape.key(), rows);
                    for (const uint32_t row : rows) {
                        uint32_t point = 0;
                        // Once one row is bad, good stays false and the remaining rows are no
                        // longer decoded. The points still pushed do no harm, as the covering test
                        // below is then skipped.
                        good = good && pointOf(shape, row, point);
                        code.push_back(point);
                    }
                    // One message serves three cases: no usable index entry, a row with a slot
                    // outside its match, and a code that leaves points open.
                    if (!good || !covers(shape, code, r)) {
                        std::fprintf(stderr,
                                     "matrixgen: %s: the table of %d ternary and %d binary matches does not cover\n",
                                     path.c_str(),
                                     t,
                                     level - t);
                        ++failures;
                    }
                    total += rows.size();
                }
            }
            std::printf("%s: %llu rows\n", path.c_str(), static_cast<unsigned long long>(total));
        }
        return failures == 0 ? 0 : 1;
    }

    // The tables of the files in dir with the methods of the report that came with them.
    bool readEarlier(const std::string& dir,
                     const std::string& reportPath,
                     std::map<std::pair<int32_t, int>, std::pair<Code, std::string>>& earlier)
    {
        // Shapes are identified by key and radius together, since the same shape has a table for
        // each radius.
        std::map<std::pair<int32_t, int>, std::string> methods;
        std::ifstream in(reportPath);
        std::string line;
        int radius = 0;
        while (std::getline(in, line)) {
            int t = 0;
            int b = 0;
            // The radius read here applies to the table lines that follow, up to the next heading.
            if (std::sscanf(line.c_str(), "## radius %d", &radius) == 1) {
                continue;
            }
            // The column titles and the dashes below them do not start with a number, so they fail
            // this match and are passed over.
            if (std::sscanf(line.c_str(), "| %d | %d |", &t, &b) == 2) {
                // The last " | " stands just before the method cell, and the line ends in two more
                // characters, " |". For "| 1 | 0 | x |", 13 long, the separator is at 7, so the
                // text starts at 10 and has 13 - 7 - 5 = 1 character. A method must therefore not
                // contain " | " itself.
                const size_t at = line.rfind(" | ");
                methods[{Shape{t, b}.key(), radius}] = line.substr(at + 3, line.size() - at - 5);
            }
        }
        for (int r = 1; r <= MaxRadius; ++r) {
            std::vector<uint8_t> bytes;
            if (!readFile(dir + "/" + FileNames[r], bytes)) {
                return false;
            }
            for (int level = 1; level <= MaxLevel; ++level) {
                for (int t = level; t >= 0; --t) {
                    const Shape shape{t, level - t};
                    std::vector<uint32_t> rows;
                    Code code;
                    // A table without a method counts as a failure, so an update needs a report
                    // that lists all the shapes in the files.
                    if (!readRows(bytes, shape.key(), rows) || !methods.count({shape.key(), r})) {
                        return false;
                    }
                    for (const uint32_t row : rows) {
                        uint32_t point = 0;
                        if (!pointOf(shape, row, point)) {
                            return false;
                        }
                        code.push_back(point);
                    }
                    // Puts the points in ascending order whatever order the rows had in the file.
                    std::sort(code.begin(), code.end());
                    earlier[{shape.key(), r}] = {std::move(code), methods[{shape.key(), r}]};
                }
            }
        }
        return true;
    }

    // Returns 2, so that a caller can tell a wrong command line from a search or check that ended
    // with 1.
    int usage()
    {
        std::fprintf(stderr,
                     "usage: matrixgen --out DIR [--levels N] [--threads T] [--report FILE] [--verbose]\n"
                     "       matrixgen --update DIR --report FILE [--threads T] [--verbose]\n"
                     "       matrixgen --check DIR [--levels N] [--threads T]\n"
                     "       matrixgen --check-files DIR\n"
                     "       matrixgen --check-records\n"
                     "       matrixgen --search T B R --group M K --count C [--seed S] [--moves N] [--restarts Q]\n"
                     "                 [--stall X] [--tenure Y] [--split triples|pairs] [--tries N]\n"
                     "       matrixgen --orbits T B R --budget W [--no-translate] [--seed S] [--moves N] [--tries N]\n"
                     "       matrixgen --colour T B R --levels L --tables DIR [--seed S] [--moves N] [--attempts N]\n"
                     "                 [--hot X] [--cold Y] [--tries N]\n"
                     "       matrixgen --split-seed T B R triples|pairs [--tries N] [--threads T]\n");
        return 2;
    }

    // Rebuilds the command with the plain program name in place of argv[0], so that a printed
    // record does not depend on where the program was started from.
    std::string commandLine(int argc, char** argv)
    {
        std::string command = "matrixgen";
        for (int i = 1; i < argc; ++i) {
            command += ' ';
            command += argv[i];
        }
        return command;
    }

    // Joins the words as C++ string literals, ready for an initialiser list in Records.cpp. An
    // empty code gives an empty text.
    std::string quotedList(const Shape& shape, const Code& points)
    {
        std::string text;
        for (const uint32_t p : points) {
            text += (text.empty() ? "\"" : ", \"") + wordText(shape, p) + "\"";
        }
        return text;
    }

    // Runs the orbit search for one seed after another until one succeeds, expands the
    // representatives to a full code, checks it and prints the entry. The status is 0 only when an
    // entry was printed.
    int orbitSearch(int argc, char** argv)
    {
        if (argc < 5) {
            return usage();
        }
        OrbitGroup group{{std::atoi(argv[2]), std::atoi(argv[3])}, true};
        const int r = std::atoi(argv[4]);
        CoverSearch search;
        int tries = 1;
        for (int i = 5; i < argc; ++i) {
            const std::string arg = argv[i];
            // An option that is last on the line has no value, fails its branch for that reason
            // and ends in the usage message.
            const bool hasValue = i + 1 < argc;
            if (arg == "--budget" && hasValue) {
                search.budget = std::strtoull(argv[++i], nullptr, 10);
            } else if (arg == "--seed" && hasValue) {
                search.seed = std::strtoull(argv[++i], nullptr, 10);
            } else if (arg == "--moves" && hasValue) {
                search.moves = std::strtoull(argv[++i], nullptr, 10);
            } else if (arg == "--tries" && hasValue) {
                tries = std::atoi(argv[++i]);
            } else if (arg == "--no-translate") {
                group.translate = false;
            } else {
                return usage();
            }
        }
        const Shape& shape = group.shape;
        // Shapes that mix ternary and binary matches are refused, because a cyclic shift would
        // move a third-slot digit onto a match with two slots.
        if (shape.n() < 2 || shape.n() > MaxLevel || (shape.t > 0 && shape.b > 0) || r < 1 || search.budget < 1 ||
            tries < 1) {
            return usage();
        }
        const auto start = std::chrono::steady_clock::now();
        const uint64_t firstSeed = search.seed;
        uint32_t closest = UINT32_MAX;
        std::optional<std::vector<uint32_t>> found;
        // The loop stops on success without advancing the seed, so search.seed still names the
        // seed that worked when it is printed below.
        for (int attempt = 0; attempt < tries && !found; ++attempt) {
            search.seed = firstSeed + uint64_t(attempt);
            uint32_t open = 0;
            found = searchOrbits(group, r, search, &open);
            // Keeps the smallest number of open orbits over the attempts, which tells the user how
            // near the failed runs came.
            closest = std::min(closest, open);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!found) {
            std::printf("none: at best %u orbits left open (%.0f s)\n", closest, seconds);
            return 1;
        }
        Code code;
        for (const uint32_t rep : *found) {
            // A representative stands for its whole orbit. The covering test and the printed word
            // count need the union of the orbits, not the representatives.
            const Code orbit = orbitOf(group, rep);
            code.insert(code.end(), orbit.begin(), orbit.end());
        }
        std::sort(code.begin(), code.end());
        if (!covers(shape, code, r)) {
            std::fprintf(stderr, "matrixgen: the search gave a code that does not cover\n");
            return 1;
        }
        std::printf("found %zu words in %zu orbits (%.0f s, seed %llu)\n",
                    code.size(),
                    found->size(),
                    seconds,
                    static_cast<unsigned long long>(search.seed));
        // The values follow the fields of OrbitRecord. The last one is left out when translation
        // is on, since that is the field's default. The word count printed here is what
        // --check-records later compares with the expanded code.
        std::printf("// %s\n{{%d, %d}, %d, %zu, {%s}%s},\n",
                    commandLine(argc, argv).c_str(),
                    shape.t,
                    shape.b,
                    r,
                    code.size(),
                    quotedList(shape, *found).c_str(),
                    group.translate ? "" : ", false");
        return 0;
    }

    // The table of a shape and radius in the files of dir; radius 0 is every point.
    bool loadTable(const std::string& dir, const Shape& shape, int r, Code& code)
    {
        code.clear();
        // With radius 0 a word covers just itself, so the table is the whole space. colourSearch
        // asks for this when the radius equals the number of levels, for example radius 2 with two
        // levels.
        if (r == 0) {
            for (uint32_t p = 0; p < shape.size(); ++p) {
                code.push_back(p);
            }
            return true;
        }
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> rows;
        // The order matters: the radius is tested before it indexes FileNames, and the bytes are
        // loaded before readRows searches them.
        if (r > MaxRadius || !readFile(dir + "/" + FileNames[r], bytes) || !readRows(bytes, shape.key(), rows)) {
            return false;
        }
        for (const uint32_t row : rows) {
            uint32_t point = 0;
            if (!pointOf(shape, row, point)) {
                return false;
            }
            code.push_back(point);
        }
        std::sort(code.begin(), code.end());
        return true;
    }

    // Extends a smaller table from the files by one or two ternary triples, tries several seeds
    // and keeps the smallest result. An entry is printed only if that result is smaller than the
    // table already stored for the shape.
    int colourSearch(int argc, char** argv)
    {
        if (argc < 5) {
            return usage();
        }
        ColouringSearch search;
        search.shape = {std::atoi(argv[2]), std::atoi(argv[3])};
        search.r = std::atoi(argv[4]);
        std::string dir;
        int tries = 1;
        // Zero marks that no --moves was given. The default depends on the size of the base, which
        // is known only after the tables are loaded.
        search.moves = 0;
        for (int i = 5; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--levels" && hasValue) {
                search.levels = std::atoi(argv[++i]);
            } else if (arg == "--tables" && hasValue) {
                dir = argv[++i];
            } else if (arg == "--seed" && hasValue) {
                search.seed = std::strtoull(argv[++i], nullptr, 10);
            } else if (arg == "--moves" && hasValue) {
                search.moves = std::strtoull(argv[++i], nullptr, 10);
            } else if (arg == "--attempts" && hasValue) {
                search.attempts = std::atoi(argv[++i]);
            } else if (arg == "--hot" && hasValue) {
                search.hot = std::atof(argv[++i]);
            } else if (arg == "--cold" && hasValue) {
                search.cold = std::atof(argv[++i]);
            } else if (arg == "--tries" && hasValue) {
                tries = std::atoi(argv[++i]);
            } else {
                return usage();
            }
        }
        const Shape& shape = search.shape;
        // Computed after the options, because --levels changes it. Each level takes three ternary
        // matches and one unit of radius: 12 ternary matches at radius 3 with two levels start
        // from 6 at radius 1.
        const Shape from{shape.t - 3 * search.levels, shape.b};
        if (dir.empty() || shape.n() > MaxLevel || search.levels < 1 || search.levels > 2 || from.t < 0 ||
            search.r - search.levels < 0 || search.r > MaxRadius || tries < 1 || search.attempts < 1) {
            return usage();
        }
        Code base;
        Code current;
        // The present table of the target shape serves only for its size, but loading it here
        // makes a missing file fail before the long search and not after it.
        if (!loadTable(dir, from, search.r - search.levels, base) || !loadTable(dir, shape, search.r, current)) {
            std::fprintf(stderr, "matrixgen: cannot read the tables of %s\n", dir.c_str());
            return 1;
        }
        // The 73-word base gets 200000 * 73 = 14.6 million moves. The lower limit takes effect
        // below 10 words and the upper one above 100.
        if (search.moves == 0) {
            // Enough for the 73-word base of twelve ternary matches to reach 657 words.
            search.moves = std::clamp<uint64_t>(200000 * uint64_t(base.size()), 2000000, 20000000);
        }
        const auto start = std::chrono::steady_clock::now();
        const uint64_t firstSeed = search.seed;
        std::optional<Colouring> best;
        uint64_t bestSeed = firstSeed;
        // Unlike the orbit search, this runs all the tries, because a later seed may give a
        // smaller code. On a tie the earlier seed stays.
        for (int attempt = 0; attempt < tries; ++attempt) {
            search.seed = firstSeed + uint64_t(attempt);
            std::optional<Colouring> found = searchColouring(search, base);
            if (!found) {
                std::fprintf(
                    stderr, "matrixgen: the table of %d ternary and %d binary matches is no base\n", from.t, from.b);
                return 1;
            }
            std::printf("seed %llu: %zu words (%zu patch words)\n",
                        static_cast<unsigned long long>(search.seed),
                        found->code.size(),
                        found->patches.size());
            // Shows the result of a seed as soon as it is known, even when the output goes to a
            // pipe or a file.
            std::fflush(stdout);
            if (!best || found->code.size() < best->code.size()) {
                best = std::move(found);
                bestSeed = search.seed;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // best is set at this point: tries is at least 1, and an attempt without a result has
        // already returned.
        if (!covers(shape, best->code, search.r)) {
            std::fprintf(stderr, "matrixgen: the search gave a code that does not cover\n");
            return 1;
        }
        std::printf("best %zu words (seed %llu, %.0f s); the table has %zu\n",
                    best->code.size(),
                    static_cast<unsigned long long>(bestSeed),
                    seconds,
                    current.size());
        // A code that is no smaller than the stored table gives status 1 and no entry, even though
        // the search itself worked.
        if (best->code.size() >= current.size()) {
            return 1;
        }
        std::string coloured;
        // Colours belong to base words by position, so base must keep the order in which it was
        // passed to searchColouring.
        for (size_t w = 0; w < base.size(); ++w) {
            std::string text = wordText(from, base[w]);
            // A colour packs j + 3 * k. Colour 7 becomes j = 1 and k = 2, so the word is followed
            // by 12. With one level only j is written, as BlockRecord expects.
            text += char('0' + best->colours[w] % 3);
            if (search.levels > 1) {
                text += char('0' + best->colours[w] / 3);
            }
            coloured += (coloured.empty() ? "\"" : ", \"") + text + "\"";
        }
        // The winning seed and --tries 1 are appended after the user's own options. Options are
        // read from left to right and a later one replaces an earlier one, so the recorded command
        // repeats just the successful run.
        std::printf("// %s --seed %llu --tries 1\n{{%d, %d}, %d, %zu, {%s}, {%s}, %d},\n",
                    commandLine(argc, argv).c_str(),
                    static_cast<unsigned long long>(bestSeed),
                    shape.t,
                    shape.b,
                    search.r,
                    best->code.size(),
                    coloured.c_str(),
                    quotedList(shape, best->patches).c_str(),
                    search.levels);
        return 0;
    }

    // Builds the base table afresh and looks for the lowest seed that splits it. The base is not
    // read from files, so the seed belongs to the table that the builder makes.
    int splitSeed(int argc, char** argv)
    {
        if (argc < 6) {
            return usage();
        }
        const Shape shape{std::atoi(argv[2]), std::atoi(argv[3])};
        const int r = std::atoi(argv[4]);
        const std::string kind = argv[5];
        if (kind != "triples" && kind != "pairs") {
            return usage();
        }
        const Tails tails = kind == "triples" ? Tails::Triples : Tails::Pairs;
        int tries = 100;
        Builder::Options options;
        for (int i = 6; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--tries" && i + 1 < argc) {
                tries = std::atoi(argv[++i]);
            } else if (arg == "--threads" && i + 1 < argc) {
                options.threads = std::atoi(argv[++i]);
            } else {
                return usage();
            }
        }
        // The table to split has fewer ternary matches by the length of a tail, and its radius is
        // one less than that of the extension.
        const Shape from{shape.t - tailLength(tails), shape.b};
        // A base with no more matches than its radius is refused. There a single word already
        // reaches all points.
        if (r < 2 || from.t < 0 || from.n() <= r - 1 || shape.n() > MaxLevel || tries < 1) {
            return usage();
        }
        std::string command = "matrixgen";
        for (int i = 1; i < argc; ++i) {
            command += ' ';
            command += argv[i];
        }
        // Nothing above the level of the base is needed, which keeps the build shorter than a full
        // run.
        options.maxLevel = from.n();
        Builder builder(options);
        builder.run();
        const Code& source = builder.table(from, r - 1).code;
        // Seeds are tried upwards from 1 and the first success returns, so the printed seed is the
        // smallest that works.
        for (int seed = 1; seed <= tries; ++seed) {
            const std::optional<std::vector<uint8_t>> parts =
                findSplit(SplitSearch{from, r - 1, tails, uint64_t(seed)}, source);
            // A split alone is not enough. The extended code also has to cover the larger shape
            // before the seed is accepted.
            if (parts && covers(shape, extend(from, source, *parts, tails), r)) {
                std::printf(
                    "seed %d: %llu words\n", seed, static_cast<unsigned long long>(extendedWords(tails, *parts)));
                // The values follow the fields of SplitSeed, with the extended shape and radius
                // and not those of the base.
                std::printf("{{%d, %d}, %d, Tails::%s, %d, \"%s\"},\n",
                            shape.t,
                            shape.b,
                            r,
                            tails == Tails::Triples ? "Triples" : "Pairs",
                            seed,
                            command.c_str());
                return 0;
            }
        }
        std::printf("none of the seeds 1 to %d splits the table\n", tries);
        return 1;
    }

    // Runs the tabu search of the matrix method with successive seeds and prints a Record entry on
    // success. With --split, a code counts as found only if it can also be split for the blockwise
    // extension.
    int search(int argc, char** argv)
    {
        MatrixSearch search;
        int restarts = 0;
        int tries = 1;
        bool split = false;
        Tails tails = Tails::Triples;
        std::string command = "matrixgen";
        for (int i = 1; i < argc; ++i) {
            command += ' ';
            command += argv[i];
        }
        // Takes the next argument as a number and moves the caller's index past it. A missing
        // value reads as 0, which the range checks below refuse for options such as --count and
        // --tries.
        const auto number = [&](int& i) -> uint64_t {
            return i + 1 < argc ? std::strtoull(argv[++i], nullptr, 10) : 0;
        };
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--search" && i + 3 < argc) {
                // The three values are read in separate statements because each call advances i,
                // and the order has to be ternary, binary, radius.
                search.shape.t = int(number(i));
                search.shape.b = int(number(i));
                search.r = int(number(i));
            } else if (arg == "--group" && i + 2 < argc) {
                search.m = int(number(i));
                search.k = int(number(i));
            } else if (arg == "--count") {
                search.count = int(number(i));
            } else if (arg == "--seed") {
                search.seed = number(i);
            } else if (arg == "--moves") {
                search.moves = number(i);
            } else if (arg == "--restarts") {
                restarts = int(number(i));
            } else if (arg == "--stall") {
                search.stall = number(i);
            } else if (arg == "--tenure") {
                search.tenure = number(i);
            } else if (arg == "--tries") {
                tries = int(number(i));
            } else if (arg == "--split" && i + 1 < argc) {
                const std::string kind = argv[++i];
                if (kind != "triples" && kind != "pairs") {
                    return usage();
                }
                split = true;
                tails = kind == "triples" ? Tails::Triples : Tails::Pairs;
            } else {
                return usage();
            }
        }
        const Shape& shape = search.shape;
        // The group may not have more ternary or binary coordinates than the shape has matches of
        // that kind. The surplus matches multiply the words: 51 syndromes with M = 6 on 9 ternary
        // matches stand for 51 * 3^3 = 1377.
        if (shape.n() < 1 || shape.n() > MaxLevel || search.r < 1 || search.m < 0 || search.m > shape.t ||
            search.k < 0 || search.k > shape.b || search.count < 1 || tries < 1) {
            return usage();
        }
        const auto start = std::chrono::steady_clock::now();
        const uint64_t firstSeed = search.seed;
        std::optional<MatrixCode> found;
        uint32_t closest = UINT32_MAX;
        for (int attempt = 0; attempt < tries && !found; ++attempt) {
            search.seed = firstSeed + uint64_t(attempt);
            uint32_t open = 0;
            found = tabuMatrix(search, restarts, &open);
            closest = std::min(closest, open);
            // The split search uses the same seed as the code search, so one number reproduces
            // both. A code without a split is dropped, which keeps the loop going to the next
            // seed.
            if (found && split && !findSplit(SplitSearch{shape, search.r, tails, search.seed}, expand(*found))) {
                found.reset();
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!found) {
            std::printf("none: at best %u elements left open (%.0f s)\n", closest, seconds);
            return 1;
        }
        // Tests the expanded code point by point, independently of the search's own bookkeeping,
        // before anything is offered as a record.
        if (!covers(shape, expand(*found), search.r)) {
            std::fprintf(stderr, "matrixgen: the search gave a code that does not cover\n");
            return 1;
        }
        std::printf("found %llu words (%.0f s, seed %llu)\n",
                    static_cast<unsigned long long>(found->words()),
                    seconds,
                    static_cast<unsigned long long>(search.seed));
        const auto list = [](const std::vector<uint32_t>& values) {
            std::string text;
            for (const uint32_t v : values) {
                text += (text.empty() ? "" : ", ") + std::to_string(v);
            }
            return text;
        };
        // The command is printed as it was typed, with its first seed. Running it again walks the
        // same seeds and stops at the same code.
        std::printf("{{{%d, %d}, %d, %d, {%s}, {%s}}, %d, \"%s\"},\n",
                    shape.t,
                    shape.b,
                    found->m,
                    found->k,
                    list(found->columns).c_str(),
                    list(found->syndromes).c_str(),
                    search.r,
                    command.c_str());
        return 0;
    }

} // namespace

// Hands the special modes to their own functions, and treats the rest of the command line as a
// build that either writes files (--out, --update) or compares with them (--check).
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--search") == 0) {
        return search(argc, argv);
    }
    // These two modes ask for an exact number of arguments. With more or fewer, the option reaches
    // the general loop below, which does not know it and prints the usage.
    if (argc == 3 && std::strcmp(argv[1], "--check-files") == 0) {
        return checkFiles(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "--check-records") == 0) {
        return checkRecords();
    }
    if (argc > 1 && std::strcmp(argv[1], "--orbits") == 0) {
        return orbitSearch(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--colour") == 0) {
        return colourSearch(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--split-seed") == 0) {
        return splitSeed(argc, argv);
    }
    std::string out;
    std::string check;
    std::string reportPath;
    bool update = false;
    Builder::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--update" && hasValue) {
            out = argv[++i];
            // An update reads from and writes to the same directory, so it shares out with a plain
            // build and differs by this flag.
            update = true;
        } else if (arg == "--check" && hasValue) {
            check = argv[++i];
        } else if (arg == "--levels" && hasValue) {
            options.maxLevel = std::atoi(argv[++i]);
        } else if (arg == "--threads" && hasValue) {
            options.threads = std::atoi(argv[++i]);
        } else if (arg == "--report" && hasValue) {
            reportPath = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return usage();
        }
    }
    // The two emptiness tests are equal when both directories are given or neither is, so exactly
    // one of writing and checking has to be chosen.
    if (out.empty() == check.empty() || options.maxLevel < 1 || options.maxLevel > MaxLevel) {
        return usage();
    }
    // A file holds the tables of all levels, so a partial build may be checked but not written.
    if (!out.empty() && options.maxLevel != MaxLevel) {
        std::fprintf(stderr, "matrixgen: the files need every level\n");
        return 2;
    }

    // The earlier tables and methods must be in options before the builder is constructed from it.
    // The old report also has to be read here, as it is overwritten at the end.
    if (update && (reportPath.empty() || !readEarlier(out, reportPath, options.earlier))) {
        std::fprintf(stderr, "matrixgen: cannot read the earlier tables of %s with their report\n", out.c_str());
        return 1;
    }
    Builder builder(options);
    try {
        builder.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "matrixgen: %s\n", e.what());
        return 1;
    }

    if (!out.empty()) {
        for (int r = 1; r <= MaxRadius; ++r) {
            const std::string path = out + "/" + FileNames[r];
            if (!writeFile(path, fileBytes(r, entriesOf(builder, r)))) {
                std::fprintf(stderr, "matrixgen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        if (!reportPath.empty()) {
            // Opening for writing empties the old report. In an update its methods are already
            // held in options.earlier.
            FILE* f = std::fopen(reportPath.c_str(), "w");
            if (!f) {
                std::fprintf(stderr, "matrixgen: cannot write %s\n", reportPath.c_str());
                return 1;
            }
            // The note goes above the first heading, and its lines match neither pattern of
            // readEarlier, so the new report can serve the next update.
            if (update) {
                std::fprintf(
                    f,
                    "\nUpdated by `matrixgen --update`: the tables of the last full run, each replaced where a "
                    "recorded code or a construction without a search over the updated tables is smaller; "
                    "a kept table keeps the method of that run.\n");
            }
            report(builder, options.maxLevel, f);
            std::fclose(f);
        }
        return 0;
    }

    // From here on the run is a --check: nothing is written, and differing tables are counted so
    // that one run names them all.
    int differences = 0;
    for (int r = 1; r <= MaxRadius; ++r) {
        const std::string path = check + "/" + FileNames[r];
        std::vector<uint8_t> bytes;
        if (!readFile(path, bytes)) {
            std::fprintf(stderr, "matrixgen: cannot read %s\n", path.c_str());
            return 1;
        }
        // Goes by the tables that were built, so with a lower --levels the larger shapes in the
        // files are not looked at.
        for (const FileEntry& entry : entriesOf(builder, r)) {
            std::vector<uint32_t> rows;
            // The comparison is exact, row by row. It works for tables stored inside another one
            // too, since readRows follows the index entry to the shared run.
            if (!readRows(bytes, entry.shape.key(), rows) || rows != entry.rows) {
                std::fprintf(stderr,
                             "matrixgen: %s differs for %d ternary and %d binary matches\n",
                             path.c_str(),
                             entry.shape.t,
                             entry.shape.b);
                ++differences;
            }
        }
    }
    std::printf("%d difference(s) up to level %d\n", differences, options.maxLevel);
    return differences == 0 ? 0 : 1;
}
