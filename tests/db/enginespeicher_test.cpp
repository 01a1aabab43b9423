#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "db/enginespeicher.h"

namespace es = db::enginespeicher;

namespace {

void fuelle(void* p, int n, unsigned char start) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(start + i);
}

bool pruefe(const void* p, int n, unsigned char start) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(start + i)) return false;
    return true;
}

}  // namespace

// Every size gets a block of at least that size, aligned as malloc aligns,
// whose whole usable size can be written; the engine's rounding names that size.
TEST(EngineSpeicher, GroesseUndAusrichtung) {
    for (int n : {1, 8, 15, 16, 17, 100, 1023, 1024, 1025, 1280, 1281, 4095, 4096, 4097, 4376, 12992, 16384, 16385,
                  70000}) {
        void* p = es::hole(n);
        ASSERT_NE(p, nullptr) << n;
        const int g = es::groesse(p);
        EXPECT_GE(g, n) << n;
        EXPECT_LT(g - n, n <= 1024 ? 16 : (n <= 16384 ? 256 : 8)) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
        fuelle(p, g, 7);
        EXPECT_TRUE(pruefe(p, g, 7)) << n;
        es::gib(p);
    }
    EXPECT_EQ(es::hole(0), nullptr);
    es::gib(nullptr);
}

// Growing and shrinking keeps the content up to the smaller size, across the
// steps of the sizes and beyond the kept ones.
TEST(EngineSpeicher, VergroessernBehaeltInhalt) {
    const std::vector<std::pair<int, int>> faelle = {{10, 12},   {10, 40},   {40, 10},     {1000, 1100},
                                                     {1100, 900}, {3000, 5000}, {5000, 3000}, {5000, 90000}};
    for (const auto& [von, nach] : faelle) {
        void* p = es::hole(von);
        ASSERT_NE(p, nullptr);
        fuelle(p, von, 3);
        void* q = es::vergroessere(p, nach);
        ASSERT_NE(q, nullptr) << von << " -> " << nach;
        EXPECT_GE(es::groesse(q), nach);
        EXPECT_TRUE(pruefe(q, std::min(von, nach), 3)) << von << " -> " << nach;
        es::gib(q);
    }
    void* p = es::vergroessere(nullptr, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(es::vergroessere(p, 0), nullptr);
}

// A freed block is handed out again for the next request of its size; the
// thread keeps at most a mebibyte, the rest goes back to the C library.
TEST(EngineSpeicher, WiederverwendungUndObergrenze) {
    void* a = es::hole(200);
    es::gib(a);
    void* b = es::hole(195);
    EXPECT_EQ(a, b);
    es::gib(b);
    // So is a page of the cache with its head, and the buffer of a page split.
    for (int n : {4376, 12992}) {
        void* gross = es::hole(n);
        es::gib(gross);
        void* wieder = es::hole(n - 8);
        EXPECT_EQ(wieder, gross) << n;
        es::gib(wieder);
    }

    // Three mebibytes freed: the thread keeps up to its limit, whatever it held before.
    std::vector<void*> bloecke;
    for (int i = 0; i < 1000; ++i) bloecke.push_back(es::hole(3000));
    for (void* p : bloecke) es::gib(p);
    EXPECT_GE(es::behalteneBytes(), (std::size_t{1} << 20) - 3072);
    EXPECT_LE(es::behalteneBytes(), std::size_t{1} << 20);
}

// A block may be freed by another thread than the one that took it, and a
// thread's kept blocks go back when it ends.
TEST(EngineSpeicher, AndererThread) {
    std::vector<void*> bloecke;
    for (int i = 0; i < 100; ++i) {
        bloecke.push_back(es::hole(64 + i));
        fuelle(bloecke.back(), 64 + i, static_cast<unsigned char>(i));
    }
    std::size_t imThread = 0;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(pruefe(bloecke[static_cast<std::size_t>(i)], 64 + i, static_cast<unsigned char>(i)));
            es::gib(bloecke[static_cast<std::size_t>(i)]);
        }
        imThread = es::behalteneBytes();
        void* p = es::hole(64);
        EXPECT_NE(p, nullptr);
        es::gib(p);
    });
    t.join();
    EXPECT_GT(imThread, 0u);
}

// The engine takes its memory from here once a connection of the system is
// open, and works with it.
TEST(EngineSpeicher, EngineNimmtIhn) {
    QTemporaryDir dir;
    QString error;
    {
        auto database = db::openDatabase(dir.filePath("s.s3db"), "speicher", &error);
        ASSERT_TRUE(database.has_value()) << error.toStdString();
        void* p = sqlite3_malloc(100);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(sqlite3_msize(p), 112u);  // rounded to the step of 16
        sqlite3_free(p);
        QSqlQuery q(*database);
        ASSERT_TRUE(q.exec("CREATE TABLE t (a TEXT, b NUMERIC)"));
        ASSERT_TRUE(q.exec("WITH RECURSIVE z(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM z WHERE n < 2000) "
                           "INSERT INTO t SELECT printf('%0*d', n % 700, n), n * 1.25 FROM z"));
        ASSERT_TRUE(q.exec("SELECT SUM(LENGTH(a)), SUM(b) FROM t") && q.next());
        EXPECT_EQ(q.value(0).toLongLong(), 669616);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2501250.0);
    }
    db::closeDatabase("speicher");
}
