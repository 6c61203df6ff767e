// SPDX-License-Identifier: GPL-3.0-or-later
// The record file: sessions added after each other, files that are not records left alone,
// writes that fail, links, and the CSV read back by Python's csv module.

#include "console/platform/posix/record_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drill/record/record_csv.h"
#include "support/child_process.h"
#include "support/fake_clock.h"

namespace {

namespace fs = std::filesystem;
using console::platform::RecordFile;

constexpr std::string_view header = drill::recordHeaderLine;

// A file that cannot be opened reads as an empty string, so a missing record shows up as a failed
// comparison, not as an exception.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, std::string_view content) {
    // Replaces any earlier content. The stream is a temporary, closed at the end of this
    // statement, so the next open of the path sees all the bytes.
    std::ofstream(path, std::ios::binary) << content;
}

// The names in the folder, to see that no temporary file is left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and the result is compared with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Only for paths that must open: on a refusal the text is reported, then std::get throws, as there
// is no RecordFile to return.
RecordFile opened(const fs::path& path) {
    auto result = RecordFile::open(path.string(), header);
    if (auto* refusal = std::get_if<std::string>(&result)) ADD_FAILURE() << *refusal;
    return std::move(std::get<RecordFile>(result));
}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes over the six X in place, so it needs this modifiable string, which
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "record-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Only a name: no record exists when a test begins.
        path = folder / "bilan.csv";
    }
    void TearDown() override {
        std::error_code ignored;
        // A test that stops while the folder is read-only would leave files that cannot be
        // removed, so the owner's rights come back first. The error codes keep the cleanup from
        // throwing.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path path;
};

TEST_F(RecordFileTest, SessionsComeAfterEachOther) {
    {
        RecordFile file = opened(path);
        EXPECT_EQ(file.add(""), std::nullopt);
        EXPECT_FALSE(fs::exists(path)) << "no rows, no file";
        EXPECT_EQ(file.add("1;a\r\n"), std::nullopt);
        EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n");
        // Each row is added after the others, in the same file, which is never written anew.
        struct stat before {};
        struct stat after {};
        ::stat(path.c_str(), &before);
        EXPECT_EQ(file.add("2;b\r\n"), std::nullopt);
        EXPECT_EQ(file.add(""), std::nullopt);
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n");
    {
        RecordFile file = opened(path);
        EXPECT_EQ(file.add("3;c\r\n"), std::nullopt);
    }
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n3;c\r\n");
    // An empty file is a record not yet begun; a last row without its line end keeps its own line.
    writeFile(path, "");
    EXPECT_EQ(opened(path).add("4;d\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "4;d\r\n");
    writeFile(path, std::string(header) + "4;d");
    EXPECT_EQ(opened(path).add("5;e\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "4;d\r\n5;e\r\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"bilan.csv"});
}

TEST_F(RecordFileTest, ARecordASpreadsheetSavedBackGetsTheSessionInItsOwnForm) {
    // The header as a spreadsheet saves it: no byte-order mark, the names quoted or not, "," or
    // ";" between them, LF or CR LF; the old rows are kept as they are.
    const std::string names(header.substr(3, header.size() - 5));
    std::string quotedNames = "\"" + names + "\"";
    for (std::size_t at = 0; (at = quotedNames.find(';', at)) != std::string::npos; at += 3) quotedNames.replace(at, 1, "\";\"");
    std::string commaNames = names;
    std::replace(commaNames.begin(), commaNames.end(), ';', ',');
    std::string quotedCommaNames = quotedNames;
    std::replace(quotedCommaNames.begin(), quotedCommaNames.end(), ';', ',');
    const std::string_view row = "9;\"a,b;c\";\"x\r\ny\"\r\n";
    struct Case {
        std::string file;
        std::string_view added;  // the row above as the file writes it
    };
    const Case cases[] = {
        {names + "\r\n" + "05/01/2027;1;\"Martin, Léa\"\r\n", row},
        {quotedNames + "\n" + "05/01/2027;1\n", "9;\"a,b;c\";\"x\r\ny\"\n"},
        {"\xEF\xBB\xBF" + quotedNames + "\r\n", row},
        {quotedCommaNames + "\n" + "05/01/2027,1,\"Martin; Léa\"\n", "9,\"a,b;c\",\"x\r\ny\"\n"},
        {commaNames + "\r\n" + "05/01/2027,1", "9,\"a,b;c\",\"x\r\ny\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(path, c.file);
        {
            RecordFile file = opened(path);
            file.keepForSignal(row);
            EXPECT_EQ(file.add(row), std::nullopt);
            file.keepForSignal(row);
            console::platform::writeRecordForSignal();
        }
        const std::string cutLineEnd = c.file.ends_with('\n') ? "" : "\r\n";
        EXPECT_EQ(contentOf(path), c.file + cutLineEnd + std::string(c.added) + std::string(c.added))
            << "added, then kept for a signal, in the file's form";
    }
}

TEST_F(RecordFileTest, AFileThatIsNoRecordIsRefusedAndLeftAsItWas) {
    std::string otherColumns(header);
    otherColumns.replace(otherColumns.find("eleve"), 5, "nom");
    const std::string cases[] = {
        "notes de la classe\r\n",
        otherColumns + "1;a\r\n",
        "\"debut\"x;version\n",
        "\"debut;version\n",
        std::string(header.substr(0, header.size() - 2)),
        "\xEF\xBB\xBF" "debut;version\r\n",
        std::string(100000, 'x'),
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 20));
        writeFile(path, content);
        const auto result = RecordFile::open(path.string(), header);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        const std::string& message = std::get<std::string>(result);
        EXPECT_NE(message.find("« " + path.string() + " » n'est pas un fichier de bilan"), std::string::npos) << message;
        EXPECT_EQ(contentOf(path), content);
    }
    fs::remove(path);
    fs::create_directory(path);
    const auto folderResult = RecordFile::open(path.string(), header);
    ASSERT_TRUE(std::holds_alternative<std::string>(folderResult));
    EXPECT_NE(std::get<std::string>(folderResult).find("est un dossier"), std::string::npos);
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto pipeResult = RecordFile::open(path.string(), header);
    ASSERT_TRUE(std::holds_alternative<std::string>(pipeResult)) << "refused, not waited on";
    EXPECT_NE(std::get<std::string>(pipeResult).find("n'est pas un fichier ordinaire"), std::string::npos);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"bilan.csv"});
}

TEST_F(RecordFileTest, AMissingFolderIsRefusedBeforeAnythingStarts) {
    const fs::path missing = folder / "absent" / "bilan.csv";
    const auto result = RecordFile::open(missing.string(), header);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "le dossier « " + (folder / "absent").string() +
                                                 " » n'existe pas : le bilan « " + missing.string() +
                                                 " » ne peut pas y être écrit");
    writeFile(folder / "absent", "");
    const auto notFolder = RecordFile::open(missing.string(), header);
    ASSERT_TRUE(std::holds_alternative<std::string>(notFolder));
    EXPECT_NE(std::get<std::string>(notFolder).find("n'est pas un dossier"), std::string::npos);
    // A folder that does not let its user write (root writes anywhere).
    if (::geteuid() != 0) {
        fs::remove(folder / "absent");
        fs::create_directory(folder / "absent");
        fs::permissions(folder / "absent", fs::perms::owner_read | fs::perms::owner_exec);
        const auto locked = RecordFile::open(missing.string(), header);
        ASSERT_TRUE(std::holds_alternative<std::string>(locked));
        EXPECT_NE(std::get<std::string>(locked).find("permission refusée"), std::string::npos);
        fs::permissions(folder / "absent", fs::perms::owner_all);
    }
}

TEST_F(RecordFileTest, AFailedWriteIsToldOnceAndTriedAgain) {
    // The folder goes once the record is checked.
    const fs::path later = folder / "plus-tard" / "bilan.csv";
    fs::create_directory(folder / "plus-tard");
    RecordFile file = opened(later);
    fs::remove(folder / "plus-tard");
    const auto message = file.add("1;a\r\n");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "impossible d'écrire le bilan « " + later.string() +
                            " » : ce fichier ou ce dossier n'existe pas ; l'exercice continue sans lui");
    EXPECT_EQ(file.add("2;b\r\n"), std::nullopt) << "once, not at every equation";
    fs::create_directory(folder / "plus-tard");
    EXPECT_EQ(file.add("3;c\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(later), std::string(header) + "1;a\r\n2;b\r\n3;c\r\n");

    // A folder that does not let its user write (root writes anywhere).
    if (::geteuid() != 0) {
        RecordFile locked = opened(path);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const auto refused = locked.add("1;a\r\n");
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->find("permission refusée"), std::string::npos) << *refused;
        fs::permissions(folder, fs::perms::owner_all);
    }
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"plus-tard"});
}

TEST_F(RecordFileTest, LinksAreFollowedOnlyToTheRecordItself) {
    // Links planted where the temporary files would go are passed over and left untouched.
    const fs::path victim = folder / "victim";
    writeFile(victim, "keep");
    for (int i = 0; i < 3; ++i) {
        fs::create_symlink(victim, folder / (".bilan.csv." + std::to_string(::getpid()) + "." + std::to_string(i) + ".tmp"));
    }
    RecordFile file = opened(path);
    EXPECT_EQ(file.add("1;a\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(victim), "keep");
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n");
    EXPECT_EQ(namesIn(folder).size(), 5u) << "the record, the victim, the three links";

    // Through a link to the record, the record is updated and the link stays a link; the
    // permissions of the record are kept.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = folder / "lien.csv";
    fs::create_symlink(path, link);
    EXPECT_EQ(opened(link).add("2;b\r\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A record removed during the session is made again with the session's rows; one replaced (a
// spreadsheet saves a new file) gets the next rows after what it holds.
TEST_F(RecordFileTest, ARecordRemovedOrReplacedMeanwhileGetsTheRowsWhereItsNameLeads) {
    writeFile(path, std::string(header) + "0;earlier\r\n");
    RecordFile file = opened(path);
    ASSERT_EQ(file.add("1;a\r\n"), std::nullopt);
    fs::remove(path);
    ASSERT_EQ(file.add("2;b\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n");
    const fs::path saved = folder / "saved.csv";
    writeFile(saved, std::string(header) + "1;a, edited\r\n2;b");
    fs::rename(saved, path);
    ASSERT_EQ(file.add("3;c\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a, edited\r\n2;b\r\n3;c\r\n");
    // Replaced by something that is no record: told, and left alone.
    writeFile(saved, "notes\r\n");
    fs::rename(saved, path);
    const auto refused = file.add("4;d\r\n");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(contentOf(path), "notes\r\n");
    // Once the name is free, the record is made again, whole.
    fs::remove(path);
    ASSERT_EQ(file.add("5;e\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n3;c\r\n4;d\r\n5;e\r\n");
    // Saved by a spreadsheet in its own form meanwhile: the next rows in that form; made again,
    // the session's rows in the record's.
    std::string commaNames(header.substr(3, header.size() - 5));
    std::replace(commaNames.begin(), commaNames.end(), ';', ',');
    writeFile(saved, commaNames + "\n5,e\n");
    fs::rename(saved, path);
    ASSERT_EQ(file.add("6;\"f,g\"\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), commaNames + "\n5,e\n6,\"f,g\"\n");
    fs::remove(path);
    ASSERT_EQ(file.add("7;h\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), std::string(header) + "1;a\r\n2;b\r\n3;c\r\n4;d\r\n5;e\r\n6;\"f,g\"\r\n7;h\r\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"bilan.csv"});
}

// A record its owner made read-only is refused at the start, even to root, and left as it was.
TEST_F(RecordFileTest, AReadOnlyRecordIsRefusedAndLeftAsItWas) {
    const std::string content = std::string(header) + "1;a\r\n";
    writeFile(path, content);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto result = RecordFile::open(path.string(), header);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result),
              "impossible d'ajouter au bilan « " + path.string() + " » : permission refusée ; il n'est pas modifié");
    EXPECT_EQ(contentOf(path), content);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"bilan.csv"});
}

// Every message shows a path as the command line shows an argument: control characters, C1 ones
// among them, and bytes that are not UTF-8 as escapes.
TEST_F(RecordFileTest, APathInAMessageIsEscapedAsTheCommandLineEscapesIt) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"tab\there", "tab\\there"},
        {"csi\x9B" "2J", "csi\\x9B2J"},
        {"c1\xC2\x9B" "2J", "c1\\xC2\\x9B2J"},
        {"bad\xFF\xC3", "bad\\xFF\\xC3"},
        {"élève", "élève"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path named = folder / c.name;
        fs::create_directory(named);
        const auto result = RecordFile::open(named.string(), header);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), "« " + folder.string() + "/" + c.shown + " » est un dossier, pas un fichier de bilan");
        fs::remove(named);
    }
}

// A write that fails half-way (the file size limit, as a full disk) is cut back: the file keeps
// its whole rows, and the row is written with the next.
TEST_F(RecordFileTest, AWriteThatFailsHalfWayLeavesTheRecordWhole) {
    RecordFile file = opened(path);
    ASSERT_EQ(file.add("1;a\r\n"), std::nullopt);
    const std::string before = contentOf(path);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = before.size() + 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto message = file.add("2;a long row that does not fit\r\n");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("le fichier est trop grand"), std::string::npos) << *message;
    EXPECT_EQ(contentOf(path), before) << "no part of a row";
    EXPECT_EQ(file.add("3;c\r\n"), std::nullopt);
    EXPECT_EQ(contentOf(path), before + "2;a long row that does not fit\r\n3;c\r\n");
}

// A stop signal's handler adds the rows kept for it, and any waiting, once; it makes the record
// when there is none yet.
TEST_F(RecordFileTest, TheSignalsHandlerAddsTheKeptRowsOnce) {
    {
        RecordFile file = opened(path);
        file.keepForSignal("1;non\r\n");
        console::platform::writeRecordForSignal();
        EXPECT_EQ(contentOf(path), std::string(header) + "1;non\r\n");
    }
    RecordFile file = opened(path);
    ASSERT_EQ(file.add("1;oui\r\n"), std::nullopt);
    file.keepForSignal("2;non\r\n");
    file.keepForSignal("2;non, a value typed\r\n");
    console::platform::writeRecordForSignal();
    console::platform::writeRecordForSignal();
    EXPECT_EQ(contentOf(path), std::string(header) + "1;non\r\n1;oui\r\n2;non, a value typed\r\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"bilan.csv"});
}

#ifdef COMBUSTION_PYTHON3
TEST_F(RecordFileTest, PythonsCsvModuleReadsTheRecordBack) {
    test_support::FakeClock clock;
    clock.local = {2025, 1, 31, 23, 59, 58};
    drill::SessionRecord record(clock, {"1.0.0", "terminal", 65535, 2, "=Zoé; \"la\"\r\nMartin"});
    record.equationShown(1, 4, 1);
    record.attemptEnded({true, true, true, true});
    record.valueTyped(drill::Coefficient::a, console::Single::fromFloat(2));
    clock.advance(std::chrono::seconds(7));
    record.sessionEnded();
    RecordFile file = opened(path);
    ASSERT_EQ(file.add(drill::recordRows(record)), std::nullopt);

    const char* script = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=';'))
print(repr(rows))
)";
    child_process::Options options;
    options.arguments = {"-c", script, path.string()};
    options.environment = {"LC_ALL=C.UTF-8", "PYTHONIOENCODING=utf-8"};
    const child_process::Result result = child_process::run(COMBUSTION_PYTHON3, options);
    ASSERT_TRUE(result.exited) << result.error;
    ASSERT_EQ(result.exitStatus, 0) << result.error;
    EXPECT_EQ(result.output,
              "[['debut', 'version', 'interface', 'serie', 'niveau', 'eleve', 'equation', 'compose', 'x', 'y', 'a', "
              "'b', 'c', 'd', 'refus_a', 'refus_b', 'refus_c', 'refus_d', 'essais', 'duree_s', 'resolu'], "
              "['2025-01-31 23:59:58', '1.0.0', 'terminal', '65535', '2', '\\'=Zoé; \"la\"\\r\\nMartin', '1', "
              "'C4H10', '4', '10', '', '', '', '', '0', '0', '0', '0', '1', '7', 'non']]\n");
}
#endif

}  // namespace
