// A list following a store by difference: replaying what it is told on a
// plain copy of the rows must give the new store, and an edit of k elements
// must touch k rows, whatever the store's size.

#include "app/store_rows.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

bool sameNumber(const int &a, const int &b)
{
    return a == b;
}

// Replays every call on its own rows and counts the rows touched.
struct Replica
{
    std::vector<int> rows;
    std::size_t touched = 0;

    void insert(std::size_t at, const int *elements, std::size_t count)
    {
        QVERIFY(at <= rows.size());
        rows.insert(rows.begin() + std::ptrdiff_t(at), elements, elements + count);
        touched += count;
    }
    void remove(std::size_t at, std::size_t count)
    {
        QVERIFY(at + count <= rows.size());
        const auto from = rows.begin() + std::ptrdiff_t(at);
        rows.erase(from, from + std::ptrdiff_t(count));
        touched += count;
    }
    void change(std::size_t at, const int &element)
    {
        QVERIFY(at < rows.size());
        QVERIFY(rows[at] != element);
        rows[at] = element;
        ++touched;
    }
};

enum class Edit { Insert, Remove, Change, Scatter, Shuffle };

} // namespace

class TestStoreRows : public QObject
{
    Q_OBJECT

private slots:
    void followsEdits_data();
    void followsEdits();
};

void TestStoreRows::followsEdits_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 2, 10, 3000}) {
        const QByteArray at = QByteArray::number(size);
        QTest::newRow("insert " + at) << int(Edit::Insert) << size;
        QTest::newRow("remove " + at) << int(Edit::Remove) << size;
        QTest::newRow("change " + at) << int(Edit::Change) << size;
        QTest::newRow("scatter " + at) << int(Edit::Scatter) << size;
        QTest::newRow("shuffle " + at) << int(Edit::Shuffle) << size;
    }
}

void TestStoreRows::followsEdits()
{
    QFETCH(int, edit);
    QFETCH(int, size);
    QRandomGenerator random(quint32(edit * 7919 + size));
    // Distinct values, so that the size of each edit is known exactly.
    int next_value = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<int> store(static_cast<std::size_t>(size));
        std::iota(store.begin(), store.end(), next_value);
        next_value += size;
        StoreRows<int> rows(sameNumber);
        Replica replica;
        rows.follow(store, replica);
        QCOMPARE(replica.rows, store);
        replica.touched = 0;

        // How many rows the edit must touch; -1 when any number will do.
        long expected = -1;
        const auto somewhere = [&](std::size_t end) {
            return std::size_t(random.bounded(quint32(end + 1)));
        };
        switch (Edit(edit)) {
        case Edit::Insert: {
            const std::size_t count = 1 + random.bounded(3u);
            store.resize(store.size() + count);
            std::iota(store.end() - std::ptrdiff_t(count), store.end(), next_value);
            // Moved from the end to where they go.
            const std::size_t at = somewhere(store.size() - count);
            std::rotate(store.begin() + std::ptrdiff_t(at), store.end() - std::ptrdiff_t(count),
                        store.end());
            next_value += int(count);
            expected = long(count);
            break;
        }
        case Edit::Remove: {
            if (store.empty())
                continue;
            const std::size_t at = somewhere(store.size() - 1);
            const std::size_t count = std::min<std::size_t>(1 + random.bounded(3u), store.size() - at);
            store.erase(store.begin() + std::ptrdiff_t(at),
                        store.begin() + std::ptrdiff_t(at + count));
            expected = long(count);
            break;
        }
        case Edit::Change: {
            if (store.empty())
                continue;
            // A species renamed: its row and a few far apart that name it.
            const std::size_t changes = std::min<std::size_t>(1 + random.bounded(4u), store.size());
            std::vector<std::size_t> positions(store.size());
            std::iota(positions.begin(), positions.end(), 0);
            std::shuffle(positions.begin(), positions.end(), std::mt19937(random.generate()));
            for (std::size_t k = 0; k < changes; ++k)
                store[positions[k]] = next_value++;
            expected = long(changes);
            break;
        }
        case Edit::Scatter: {
            // Removed from many places at once, as with what depended on it.
            std::vector<int> kept;
            long gone = 0;
            for (int value : store) {
                if (random.bounded(5u) == 0)
                    ++gone;
                else
                    kept.push_back(value);
            }
            store = kept;
            expected = gone;
            break;
        }
        case Edit::Shuffle:
            // A whole new model: only the end result is known.
            std::shuffle(store.begin(), store.end(), std::mt19937(random.generate()));
            store.resize(somewhere(store.size()));
            for (std::size_t k = 0; k < store.size(); k += 3)
                store[k] = next_value++;
            break;
        }
        rows.follow(store, replica);
        QCOMPARE(replica.rows, store);
        if (expected >= 0)
            QCOMPARE(long(replica.touched), expected);
        // Following the same store again touches nothing.
        replica.touched = 0;
        rows.follow(store, replica);
        QCOMPARE(replica.touched, std::size_t(0));
    }
}

QTEST_APPLESS_MAIN(TestStoreRows)
#include "tst_store_rows.moc"
