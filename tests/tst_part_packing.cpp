#include "diagram/part_packing.h"

#include <QRandomGenerator>
#include <QRectF>
#include <QtTest>

#include <cmath>

// The placing of a diagram's parts beside each other: small cases worked out
// by hand, and random ones held to what any packing must keep.
class TestPartPacking : public QObject
{
    Q_OBJECT

private slots:
    void byHand_data();
    void byHand();
    void randomParts_data();
    void randomParts();
};

Q_DECLARE_METATYPE(std::vector<diagram::PartBox>)
Q_DECLARE_METATYPE(std::vector<QPointF>)

void TestPartPacking::byHand_data()
{
    using diagram::PartBox;
    QTest::addColumn<std::vector<PartBox>>("parts");
    QTest::addColumn<std::vector<QPointF>>("corners");
    QTest::newRow("nothing") << std::vector<PartBox>{} << std::vector<QPointF>{};
    QTest::newRow("one part") << std::vector<PartBox>{{QSizeF(80, 40), false}}
                              << std::vector<QPointF>{{0, 0}};
    // Rows aim at sqrt(4 * 118 * 68 * 1.6) = 226.6 points: two boxes a row.
    QTest::newRow("four lone nodes")
        << std::vector<PartBox>(4, {QSizeF(100, 50), true})
        << std::vector<QPointF>{{0, 0}, {118, 0}, {0, 68}, {118, 68}};
    // Rows aim at sqrt((218 * 118 + 68 * 318 + 58 * 38) * 1.6) = 281.6: the
    // taller part first, the other beside it, centred in the row's 300
    // points; the lone node on a row of its own below.
    QTest::newRow("two parts and a lone node")
        << std::vector<PartBox>{{QSizeF(200, 100), false}, {QSizeF(50, 300), false},
                                {QSizeF(40, 20), true}}
        << std::vector<QPointF>{{68, 100}, {0, 0}, {0, 318}};
    // A part wider than the aim takes a row of its own.
    QTest::newRow("a wide part")
        << std::vector<PartBox>{{QSizeF(1000, 10), false}, {QSizeF(10, 10), true}}
        << std::vector<QPointF>{{0, 0}, {0, 28}};
}

void TestPartPacking::byHand()
{
    QFETCH(std::vector<diagram::PartBox>, parts);
    QFETCH(std::vector<QPointF>, corners);
    const std::vector<QPointF> placed = diagram::packParts(parts);
    QCOMPARE(placed.size(), corners.size());
    for (size_t i = 0; i < placed.size(); ++i)
        QVERIFY2((placed[i] - corners[i]).manhattanLength() < 1e-9,
                 qPrintable(QStringLiteral("part %1 at %2,%3")
                                .arg(i)
                                .arg(placed[i].x())
                                .arg(placed[i].y())));
}

void TestPartPacking::randomParts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lone_share");
    QTest::newRow("connected parts only") << 60 << 0.0;
    QTest::newRow("mostly lone nodes") << 400 << 0.9;
    QTest::newRow("lone nodes only") << 300 << 1.0;
}

// Sizes log-uniform from 1 to 2,000 points. Parts keep the gap between them,
// lie right and below of the origin within the rows' width, the lone nodes
// below every connected part and in the given order, row by row.
void TestPartPacking::randomParts()
{
    QFETCH(int, count);
    QFETCH(double, lone_share);
    QRandomGenerator random{quint32(count)};
    const auto length = [&] { return std::exp(random.generateDouble() * std::log(2000.0)); };
    for (int round = 0; round < 10; ++round) {
        std::vector<diagram::PartBox> parts;
        double widest = 0, area = 0;
        for (int i = 0; i < count; ++i) {
            parts.push_back({QSizeF(length(), length()), random.generateDouble() < lone_share});
            widest = std::max(widest, parts.back().size.width());
            area += (parts.back().size.width() + diagram::kPartGap)
                    * (parts.back().size.height() + diagram::kPartGap);
        }
        const double width = std::max(widest, std::sqrt(area * diagram::kPackedAspect));
        const std::vector<QPointF> corners = diagram::packParts(parts);
        QCOMPARE(corners.size(), parts.size());
        std::vector<QRectF> boxes;
        double lowest_joined = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const QRectF box(corners[i], parts[i].size);
            QVERIFY(box.left() >= 0 && box.top() >= 0);
            QVERIFY(box.right() <= width + 1e-9);
            const QRectF kept = box.adjusted(-diagram::kPartGap / 2 + 1e-6,
                                             -diagram::kPartGap / 2 + 1e-6,
                                             diagram::kPartGap / 2 - 1e-6,
                                             diagram::kPartGap / 2 - 1e-6);
            for (const QRectF &other : boxes)
                QVERIFY(!kept.intersects(other));
            boxes.push_back(kept);
            if (!parts[i].alone)
                lowest_joined = std::max(lowest_joined, box.bottom());
        }
        const QRectF *previous = nullptr;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].alone)
                continue;
            const QRectF box(corners[i], parts[i].size);
            QVERIFY(box.top() >= lowest_joined);
            if (previous)
                QVERIFY(box.left() > previous->left() || box.top() > previous->bottom());
            previous = &boxes[i];
        }
    }
}

QTEST_GUILESS_MAIN(TestPartPacking)
#include "tst_part_packing.moc"
