// The folder the program makes for itself: where it is made, and that its removal takes what was
// put into it but nothing outside it, nor a folder that took its name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qt/desktop/owned_folder.h"
#include "tests/process/test_folder.h"

namespace {

namespace fs = std::filesystem;
using feecalc::ui::makeOwnedFolder;
using feecalc::ui::OwnedFolder;
using feecalc::ui::removeOwnedFolder;

// Each test's own folder: feecalc-owned-XXXXXX.
struct TestFolder : feecalc::process::TestFolder {
    // Every test that makes one gets its own folder under this prefix, so tests do not see each
    // other's files.
    TestFolder() : feecalc::process::TestFolder("feecalc-owned") {}
};

// lstat reports on a link itself rather than following it. The mask keeps the permission bits and
// the setuid, setgid and sticky bits, but not the file type. A failed lstat is reported but still
// returns 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(OwnedFolder, IsMadeOnlyWhereNobodyElseCanRenameWhatIsInIt) {
    struct Case {
        const char* what;
        mode_t parentMode;
        uid_t parentOwner;  // 0 for the test's own user
        bool made;
    } const cases[] = {
        {"a folder of the user's own", 0700, 0, true},
        {"open to everyone, with the sticky bit as /tmp", 01777, 0, true},
        {"open to everyone, without the sticky bit", 0777, 0, false},
        {"open to its group, without the sticky bit", 0770, 0, false},
        {"another user's, open to everyone with the sticky bit", 01777, 65534, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving the parent to another user needs root, so that case is skipped otherwise.
        if (c.parentOwner != 0 && geteuid() != 0)
            continue;  // only root can give a folder away
        TestFolder test;
        const fs::path parent = test.root / "parent";
        fs::create_directory(parent);
        // chmod after creation because create_directory's mode is reduced by the umask; these
        // cases need the exact bits, such as 0777 and 01777.
        ASSERT_EQ(chmod(parent.c_str(), c.parentMode), 0);
        if (c.parentOwner != 0) {
            ASSERT_EQ(chown(parent.c_str(), c.parentOwner, c.parentOwner), 0);
        }
        OwnedFolder folder;
        ASSERT_EQ(makeOwnedFolder(parent.c_str(), "feecalc-runtime-", folder), c.made);
        if (!c.made) {
            // A refused parent is left empty, so the refusal comes before anything is made in it.
            EXPECT_TRUE(fs::is_empty(parent));
            continue;
        }
        const fs::path made = parent / folder.name;
        EXPECT_TRUE(std::string(folder.name).starts_with("feecalc-runtime-"));
        // The name is the prefix plus six characters, as the XXXXXX pattern gives.
        EXPECT_EQ(std::string(folder.name).size(), std::string("feecalc-runtime-XXXXXX").size());
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_EQ(modeOf(made), 0700u);
        // Removal is checked on every case that was made, not only in its own tests.
        removeOwnedFolder(folder);
        EXPECT_FALSE(fs::exists(made));
    }
}

TEST(OwnedFolder, IsMadeWithMode0700WhateverTheUmask) {
    TestFolder test;
    // A umask of 0777 would strip every bit from the mode a folder is made with. Getting 0700
    // shows the mode is set whatever the umask is.
    const mode_t previous = umask(0777);
    OwnedFolder folder;
    const bool made = makeOwnedFolder(test.root.c_str(), "feecalc-runtime-", folder);
    // The umask is restored before the ASSERT, which returns on failure and would otherwise leave
    // it at 0777 for later tests.
    umask(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(modeOf(test.root / folder.name), 0700u);
    removeOwnedFolder(folder);
}

TEST(OwnedFolder, RefusesARelativeOrMissingParent) {
    TestFolder test;
    OwnedFolder folder;
    // A relative name, an empty one, and an absolute path that does not exist.
    for (const std::string& parent : {std::string("tmp"), std::string(""), (test.root / "missing").string()}) {
        SCOPED_TRACE(parent);
        EXPECT_FALSE(makeOwnedFolder(parent.c_str(), "feecalc-runtime-", folder));
    }
    // Checks that none of the three refusals made anything under the root.
    EXPECT_TRUE(fs::is_empty(test.root));
}

// What a bus daemon and others leave in a runtime folder, and links out of it that must not be
// followed.
TEST(OwnedFolder, RemovalTakesEverythingPutIntoItAndNothingOutsideIt) {
    TestFolder test;
    const fs::path outside = test.root / "outside";
    fs::create_directories(outside / "folder");
    std::ofstream(outside / "file") << "kept";
    std::ofstream(outside / "folder" / "file") << "kept";
    OwnedFolder folder;
    ASSERT_TRUE(makeOwnedFolder(test.root.c_str(), "feecalc-runtime-", folder));
    const fs::path made = test.root / folder.name;
    // Nested folders holding a file, as a bus daemon leaves.
    fs::create_directories(made / "dbus-1" / "services");
    std::ofstream(made / "dbus-1" / "services" / "org.example.service") << "[D-BUS Service]\n";
    fs::path deep = made;
    // Ten levels deep, so that removal has to go down through nested folders.
    for (int level = 0; level < 10; ++level)
        fs::create_directory(deep /= "level");
    std::ofstream(deep / "file") << "deep";
    std::ofstream(made / "file") << "";
    // Links to a file and to a folder outside, and one pointing nowhere; removal must take the
    // links without following them.
    fs::create_symlink(outside / "file", made / "link-to-a-file");
    fs::create_directory_symlink(outside / "folder", made / "link-to-a-folder");
    fs::create_symlink(made / "nowhere", made / "dangling-link");
    // A FIFO as well, a file type that is neither a regular file nor a folder.
    ASSERT_EQ(mkfifo((made / "fifo").c_str(), 0600), 0);

    removeOwnedFolder(folder);

    // symlink_status so that a leftover link under the name counts as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    // The link targets survive, so the links were removed, not followed.
    EXPECT_TRUE(fs::exists(outside / "file"));
    EXPECT_TRUE(fs::exists(outside / "folder" / "file"));
}

TEST(OwnedFolder, ANameThatLeadsElsewhereAtTheEndIsLeftAlone) {
    enum class Impostor { Folder, LinkToAFolder };
    struct Case {
        const char* what;
        Impostor impostor;
    } const cases[] = {
        {"another folder under the name", Impostor::Folder},
        {"a symbolic link to another folder under the name", Impostor::LinkToAFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder test;
        OwnedFolder folder;
        ASSERT_TRUE(makeOwnedFolder(test.root.c_str(), "feecalc-runtime-", folder));
        const fs::path name = test.root / folder.name;
        const fs::path moved = test.root / "moved";
        // A file inside marks the made folder, so that its emptying can be seen after the rename.
        std::ofstream(name / "ours") << "";
        // The made folder moves away under the OwnedFolder's feet, and its name is then taken by
        // something else.
        fs::rename(name, moved);
        // An empty folder, as another user's would be: removing it by its name would succeed.
        const fs::path theirs = test.root / "theirs";
        fs::create_directory(theirs);
        if (c.impostor == Impostor::Folder) {
            // The empty foreign folder now holds the made folder's name.
            fs::rename(theirs, name);
        } else {
            std::ofstream(theirs / "file") << "theirs";
            // Here the name is a link to a folder holding a file, which would be lost if removal
            // followed it.
            fs::create_directory_symlink(theirs, name);
        }

        removeOwnedFolder(folder);

        // What the name leads to is untouched; the folder held open was emptied all the same.
        if (c.impostor == Impostor::Folder) {
            // symlink_status checks the name itself, which must still be a folder and not have
            // been removed.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(name)));
        } else {
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_TRUE(fs::exists(theirs / "file"));
        }
        EXPECT_TRUE(fs::is_directory(moved));
        // The moved folder is still there but empty, so removal worked on the folder it was made
        // as, not on whatever its name leads to.
        EXPECT_TRUE(fs::is_empty(moved));
    }
}

}  // namespace
