// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's options of the built program as a filter: the record file as a spreadsheet reads
// it, next to a transcript that it never changes; a file that is no record; a record that cannot
// be written; the series and the levels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/compound_draws.h"
#include "support/scripted_quiz.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

// Runs the built program once with the given keys as input. Both checks are non-fatal, so a result
// comes back even after a timeout or a signal. The exit status is left to the callers, since some
// of them expect 1 or 2.
child_process::Result runCombustion(const std::string& input, std::vector<std::string> arguments) {
    child_process::Options options;
    options.arguments = std::move(arguments);
    options.input = input;
    options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
    EXPECT_FALSE(result.timedOut) << "combustion did not stop";
    EXPECT_TRUE(result.exited) << "combustion ended by signal " << result.signal;
    return result;
}

// Reads raw bytes, so line ends and a byte-order mark count in comparisons. A file that cannot be
// opened gives an empty string, not an error.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The record as Python's csv module reads it with ";", the byte-order mark taken off as a
// spreadsheet takes it: one line per row, its fields joined by a tab.
std::vector<Fields> readByPython(const fs::path& path) {
    // With newline='' the csv module itself sees the line ends, and strict=True makes bad quoting
    // an exception. Python then exits with a status other than 0, which the check below reports
    // along with its error text.
    const char* script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    for row in csv.reader(f, delimiter=';', strict=True):\n"
        "        print('\\t'.join(row))\n";
    child_process::Options options;
    options.arguments = {"-c", script, path.string()};
    options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    const child_process::Result result = child_process::run("/usr/bin/python3", options);
    EXPECT_EQ(result.exitStatus, 0) << result.error;
    std::vector<Fields> rows;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        Fields fields;
        std::size_t start = 0;
        // Cuts at each tab and keeps empty fields: "a\t\tb" gives "a", "" and "b". A field that
        // itself holds a tab or a line end would be split wrongly here, so such names are compared
        // inside Python instead.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        // What follows the last tab is a field too, even when it is empty, so n tabs give n + 1
        // fields.
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// The order matters as much as the names: column() turns a name into its position here, while
// tests also use bare positions such as 3 for serie, 5 for eleve and 14 for refus_a, and one
// script expects 21 columns. A column added or moved changes all of these.
const Fields header = {"debut",   "version", "interface", "serie",   "niveau",  "eleve",   "equation",
                       "compose", "x",       "y",         "a",       "b",       "c",       "d",
                       "refus_a", "refus_b", "refus_c",   "refus_d", "essais",  "duree_s", "resolu"};

// A column of the rows after the header.
std::vector<std::string> column(const std::vector<Fields>& rows, const std::string& name) {
    // A name absent from the header gives position 21, and at() below then throws on a row of 21
    // fields instead of reading past its end. A row that is too short throws as well.
    const auto at = static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    std::vector<std::string> values;
    for (std::size_t i = 1; i < rows.size(); ++i) values.push_back(rows[i].at(at));
    return values;
}

// Gives each test an empty folder of its own. The process id in its name keeps test processes
// running side by side out of each other's records.
class TeacherOptions : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("combustion-teacher-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left its folder behind; old rows there
        // would be appended to and upset the row counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// Two equations, the first with a wrong c and a refused line, then one value for a third and the
// input's end in the next entry: a report, status 1.
scripted_quiz::Session sessionWithAnUnfinishedEquation() {
    const scripted_quiz::Pupil pupil = [](const scripted_quiz::Question& q) -> std::vector<std::string> {
        const int right = scripted_quiz::rightValue(q.right, q.slot);
        if (q.equation == 1 && q.attempt == 2 && q.slot == 'c') return {std::to_string(right + 1)};
        // Two entries for one value: "2,5" is refused, then the right number is taken. The record
        // shows this as 1 in refus_b.
        if (q.equation == 1 && q.attempt == 3 && q.slot == 'b') return {"2,5", std::to_string(right)};
        return {std::to_string(right)};
    };
    scripted_quiz::Session session = scripted_quiz::scriptedSession(2, pupil);
    session.input += "x7\r";
    return session;
}

TEST_F(TeacherOptions, TheRecordChangesNoByteOfTheTranscriptAndReadsBackInColumns) {
    const scripted_quiz::Session session = sessionWithAnUnfinishedEquation();
    const fs::path record = folder / "bilan.csv";
    const child_process::Result plain = runCombustion(session.input, {});
    // The name joins three hazards of a CSV field: a leading "=", the separator itself and double
    // quotes.
    const child_process::Result recorded =
        runCombustion(session.input, {"--bilan", record.string(), "--eleve", "=Léa; \"la grande\""});
    EXPECT_EQ(recorded.output, plain.output);
    EXPECT_EQ(recorded.exitStatus, plain.exitStatus);
    EXPECT_EQ(plain.exitStatus, 1);
    EXPECT_EQ(recorded.error, plain.error);

    // A second session goes after the first one's rows.
    runCombustion(session.input, {"--bilan=" + record.string(), "--eleve=Tom"});
    const std::vector<Fields> rows = readByPython(record);
    // One header for both sessions, then three rows from each. The check is fatal because the
    // lines below index up to rows[6].
    ASSERT_EQ(rows.size(), 1u + 3 + 3);
    EXPECT_EQ(rows[0], header);
    for (const Fields& row : rows) EXPECT_EQ(row.size(), header.size());
    // The numbering starts again at 1 with each session, so the number alone does not identify a
    // row of the file.
    EXPECT_EQ(column(rows, "equation"), (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
    const std::vector<std::string> compounds = column(rows, "compose");
    EXPECT_EQ(compounds[0], session.compounds[0]);
    EXPECT_EQ(compounds[1], session.compounds[1]);
    EXPECT_EQ(column(rows, "resolu"), (std::vector<std::string>{"oui", "oui", "non", "oui", "oui", "non"}));
    const Fields& first = rows[1];
    EXPECT_EQ(first[1], COMBUSTION_VERSION);
    EXPECT_EQ(first[2], "filtre");
    EXPECT_EQ(first[3], "");
    EXPECT_EQ(first[4], "3");
    EXPECT_EQ(first[5], "'=Léa; \"la grande\"") << "a name a spreadsheet would take for a formula";
    // From x to resolu: 2 C17H34 + 51 O2 give 34 CO2 + 34 H2O, with 34 C, 68 H and 102 O on each
    // side. Then come one refusal each for b and c, two tries, a duration of 0 and the solved
    // mark.
    EXPECT_EQ(Fields(first.begin() + 8, first.end()),
              (Fields{"17", "34", "2", "51", "34", "34", "0", "1", "1", "0", "2", "0", "oui"}));
    // The equation cut short by the end of input still gets its row: no refusal, one try, not
    // solved.
    EXPECT_EQ(Fields(rows[3].begin() + 14, rows[3].end()), (Fields{"0", "0", "0", "0", "1", "0", "non"}));
    EXPECT_EQ(rows[4][5], "Tom");
    // The start depends on the clock, so only its length, 19 characters, is compared.
    EXPECT_EQ(rows[4][0].size(), std::string("AAAA-MM-JJ HH:MM:SS").size());
    EXPECT_EQ(rows[6][0], rows[4][0]) << "one start for the rows of a session";
}

TEST_F(TeacherOptions, AFileThatIsNoRecordIsRefusedAndLeftAsItWas) {
    const fs::path other = folder / "notes.csv";
    const std::string notes = "nom;note\r\nLéa;15\r\n";
    std::ofstream(other, std::ios::binary) << notes;
    // Two kinds of path that cannot serve as a record: a file with another header, and a folder.
    for (const std::string& path : {other.string(), folder.string()}) {
        SCOPED_TRACE(path);
        const child_process::Result result = runCombustion(" 2\r", {"--bilan", path});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.output, "") << "nothing started";
        EXPECT_TRUE(result.error.starts_with("combustion: « " + path + " »")) << result.error;
        // Exactly one line end: the whole refusal fits on one line.
        EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1);
    }
    EXPECT_EQ(contentOf(other), notes);
    // The iterator skips "." and "..", so a count of 1 means notes.csv alone, with no temporary
    // file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "nothing else written";
}

TEST_F(TeacherOptions, AMissingFolderIsRefusedBeforeAnythingStarts) {
    // The same for a root that may write anywhere; in French whatever the locale.
    const std::string path = (folder / "absent" / "bilan.csv").string();
    const child_process::Result result = runCombustion(" 2\r", {"--bilan", path});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "") << "nothing started";
    EXPECT_EQ(result.error, "combustion: le dossier « " + (folder / "absent").string() + " » n'existe pas : le bilan « " +
                                path + " » ne peut pas y être écrit\n");
    // Asked for a window where none can open (no display here): still the record's refusal first, and status 2.
    const child_process::Result windowed = runCombustion("", {"--window", "--bilan", path});
    EXPECT_EQ(windowed.exitStatus, 2);
    // Only the beginning is compared, which leaves room for a further message after the refusal.
    EXPECT_TRUE(windowed.error.starts_with(result.error)) << windowed.error;
}

// Names as learning platforms and pupils give them, read back in their columns; then the record
// as a spreadsheet saves it back (no byte-order mark, quoted header, LF, "," or ";") given again:
// its rows kept as they were, the new session's in the file's own form.
TEST_F(TeacherOptions, AwkwardNamesKeepTheirColumnsAndARecordSavedBackGetsTheNextSession) {
    const std::vector<std::string> names = {
        "Martin, Léa", "Léa\tMartin", "Léa \"la grande\"", "Léa\r\nMartin", "  =1+1", "\t@x", std::string(100, 'e'),
    };
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(1, scripted_quiz::rightAnswer);
    const fs::path record = folder / "bilan.csv";
    // All runs share one record, and each session has a single equation, so row i + 1 belongs to
    // names[i].
    for (const std::string& name : names) runCombustion(session.input, {"--bilan", record.string(), "--eleve", name});
    // Python compares, since a name may hold a line end.
    const char* readBack =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    rows = list(csv.reader(f, delimiter=';', strict=True))\n"
        "names = [row[5] for row in rows[1:]]\n"
        "print('ok' if names == sys.argv[2:] and {len(row) for row in rows} == {21} else repr(rows))\n";
    child_process::Options options;
    options.arguments = {"-c", readBack, record.string()};
    for (const std::string& name : names) {
        // Names expected back with an apostrophe in front: "  =1+1" and "\t@x", but not
        // "Léa\tMartin", whose tab is inside. This test looks at the first character only, which
        // is enough for this list; a name starting with "=" would need adding to the condition.
        const bool guarded = name.starts_with(' ') || name.starts_with('\t');
        options.arguments.push_back((guarded ? "'" : "") + name);
    }
    options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    EXPECT_EQ(child_process::run("/usr/bin/python3", options).output, "ok\n");

    const char* saveBack =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    rows = list(csv.reader(f, delimiter=';'))\n"
        "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:\n"
        "    w = csv.writer(f, delimiter=sys.argv[2], lineterminator='\\n')\n"
        "    csv.writer(f, delimiter=sys.argv[2], lineterminator='\\n', quoting=csv.QUOTE_ALL).writerow(rows[0])\n"
        "    w.writerows(rows[1:])\n"
        "print(len(rows))\n";
    // The order matters: saveBack always reads with ";", so the pass that writes "," has to come
    // last. Put first, it would leave the next pass a file whose rows no longer split into
    // columns.
    for (const std::string separator : {";", ","}) {
        SCOPED_TRACE(separator);
        options.arguments = {"-c", saveBack, record.string(), separator};
        ASSERT_EQ(child_process::run("/usr/bin/python3", options).exitStatus, 0);
        const std::string saved = contentOf(record);
        const child_process::Result again = runCombustion(session.input, {"--bilan", record.string(), "--eleve", "Tom, 4e B"});
        ASSERT_EQ(again.exitStatus, 0) << again.error;
        const std::string content = contentOf(record);
        ASSERT_TRUE(content.starts_with(saved)) << "nothing lost";
        // Only the new bytes are searched for CR, because the saved part still holds one inside
        // the name "Léa\r\nMartin".
        const std::string added = content.substr(saved.size());
        EXPECT_EQ(added.find('\r'), std::string::npos) << added;
        // The quotes are expected with ";" too, where the comma in the name would not need them. A
        // separator on both sides shows that the name is a field by itself.
        EXPECT_NE(added.find(separator + "\"Tom, 4e B\"" + separator), std::string::npos) << added;
    }
}

TEST_F(TeacherOptions, ASeriesGivesTheSameEquationsAndALevelItsCompounds) {
    struct Case {
        std::vector<std::string> arguments;
        scripted_quiz::Draws draws;  // a series starts at n x 256 + 128
        const char* series;          // as the record shows it
    };
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{"--niveau", "3"}, {}, ""},
        {{"--serie", "42"}, {42 * 256 + 128, 3}, "42"},
        {{"--serie", "43"}, {43 * 256 + 128, 3}, "43"},
        {{"--serie", "42", "--niveau", "2"}, {42 * 256 + 128, 2}, "42"},
        {{"--niveau=1", "--serie=42"}, {42 * 256 + 128, 1}, "42"},
    };
    std::vector<std::vector<std::string>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const scripted_quiz::Session session = scripted_quiz::scriptedSession(10, scripted_quiz::rightAnswer, c.draws);
        // The count of cases done so far gives each its own file, bilan-0.csv to bilan-5.csv. A
        // shared one would gather rows and break the count of 11.
        const fs::path record = folder / ("bilan-" + std::to_string(seen.size()) + ".csv");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--bilan", record.string()});
        const child_process::Result result = runCombustion(session.input, arguments);
        EXPECT_EQ(result.output, session.transcript);
        EXPECT_EQ(result.exitStatus, 0);
        const std::vector<Fields> rows = readByPython(record);
        EXPECT_EQ(column(rows, "compose"), session.compounds);
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[1][3], c.series);
        EXPECT_EQ(rows[1][4], std::to_string(c.draws.level));
        // The largest x allowed is 5 at level 1, 10 at level 2 and 30 at level 3.
        for (const std::string& x : column(rows, "x")) EXPECT_LE(std::stoi(x), c.draws.level == 1 ? 5 : c.draws.level == 2 ? 10 : 30);
        seen.push_back(session.compounds);
    }
    // The positions in seen follow those in cases: 0 no option, 1 level 3, 2 series 42, 3 series
    // 43, 5 series 42 at level 1. Reordering the cases means changing these numbers.
    EXPECT_EQ(seen[0], seen[1]) << "level 3 is the drill with no option";
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_NE(seen[2], seen[3]) << "two series, two sets of equations";
    for (const std::string& compound : seen[5]) {
        // Rebuilds the formula as CnH2n+2 and compares. For C3H8, n is 3 and 2 x 3 + 2 gives 8;
        // for CH4 no digit follows the C, so n counts as 1 and the H count is 4.
        EXPECT_EQ(compound, "C" + compound.substr(1, compound.find('H') - 1) + "H" +
                                std::to_string(2 * (compound[1] == 'H' ? 1 : std::stoi(compound.substr(1))) + 2))
            << "level 1 draws alkanes";
    }
}

// A series taken up again after its first equations (--reprise): the next equation of the series,
// numbered after them, as one run of the whole series would have drawn it.
TEST_F(TeacherOptions, ASeriesTakenUpAgainGoesOnWithItsNextEquation) {
    const scripted_quiz::Draws draws{42 * 256 + 128, 2};
    const scripted_quiz::Session whole = scripted_quiz::scriptedSession(5, scripted_quiz::rightAnswer, draws);
    for (const unsigned before : {2u, 4u}) {
        SCOPED_TRACE(before);
        // Positions start at 0, so the number of equations already done is also the position of
        // the next one: 2 gives the third, 4 the fifth and last.
        const std::string& compound = whole.compounds[before];
        // stoi stops at the H, so "3H8" gives 3. A formula with H right after C has no digits to
        // read and stands for one carbon.
        const int x = compound[1] == 'H' ? 1 : std::stoi(compound.substr(1));
        const int y = std::stoi(compound.substr(compound.find('H') + 1));
        const test_support::Coefficients right = test_support::balancedCoefficients(x, y);
        // Nothing carried from an earlier equation: all four asked, a, c, d then b.
        const std::string input = std::string(1, scripted_quiz::keyForWaits) + std::to_string(right.a) + "\r" +
                                  std::to_string(right.c) + "\r" + std::to_string(right.d) + "\r" +
                                  std::to_string(right.b) + "\r";
        const fs::path record = folder / ("reprise-" + std::to_string(before) + ".csv");
        const child_process::Result result = runCombustion(
            input, {"--serie", "42", "--niveau", "2", "--reprise", std::to_string(before), "--bilan", record.string()});
        EXPECT_EQ(result.exitStatus, 0) << result.error;
        const std::vector<Fields> rows = readByPython(record);
        // The header and one row: the equations skipped by --reprise leave no rows of their own.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(column(rows, "equation"), (std::vector<std::string>{std::to_string(before + 1)}));
        EXPECT_EQ(column(rows, "compose"), (std::vector<std::string>{compound}));
        EXPECT_EQ(column(rows, "resolu"), (std::vector<std::string>{"oui"}));
    }
}

}  // namespace
