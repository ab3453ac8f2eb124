#include "simulate/vector_operations.h"

#include <QtTest>

#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

// The preview's own vector operations against the serial vector library's,
// operation by operation, on random vectors with zeros and both signs, and
// with outputs that are also inputs where the library allows it.
namespace {

constexpr sunindextype kLength = 37;

struct Vectors
{
    SUNContext context = nullptr;
    N_Vector library = nullptr; // SUNDIALS' own operations
    N_Vector own = nullptr; // the preview's
    std::vector<N_Vector> made;

    Vectors()
    {
        SUNContext_Create(nullptr, &context);
        library = N_VNew_Serial(kLength, context);
        own = N_VNew_Serial(kLength, context);
        N_VEnableFusedOps_Serial(library, SUNTRUE);
        simulate::useOwnOperations(own);
    }
    ~Vectors()
    {
        for (N_Vector v : made)
            N_VDestroy(v);
        N_VDestroy(library);
        N_VDestroy(own);
        SUNContext_Free(&context);
    }
    // count clones of each template, filled alike from seed.
    std::pair<std::vector<N_Vector>, std::vector<N_Vector>> filled(int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> value(-3.0, 3.0);
        std::pair<std::vector<N_Vector>, std::vector<N_Vector>> out;
        for (int j = 0; j < count; ++j) {
            N_Vector a = N_VClone(library), b = N_VClone(own);
            made.push_back(a);
            made.push_back(b);
            for (sunindextype i = 0; i < kLength; ++i) {
                const double x = random() % 5 == 0 ? 0.0 : value(random);
                NV_Ith_S(a, i) = x;
                NV_Ith_S(b, i) = x;
            }
            out.first.push_back(a);
            out.second.push_back(b);
        }
        return out;
    }
};

// One operation on the vectors v (seven of them), returning what it returns.
using Operation = std::function<double(std::vector<N_Vector> &v)>;

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestVectorOperations : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheLibrary_data();
    void sameAsTheLibrary();
};

void TestVectorOperations::sameAsTheLibrary_data()
{
    QTest::addColumn<Operation>("operation");
    static double c[] = { 0.5, -1.25, 2.0, 1.0, -0.75, 3.5 };
    QTest::newRow("linear sum") << Operation([](auto &v) {
        N_VLinearSum(2.0, v[0], -3.0, v[1], v[2]);
        return 0.0;
    });
    QTest::newRow("linear sum in place") << Operation([](auto &v) {
        N_VLinearSum(1.0, v[0], 0.5, v[1], v[0]);
        return 0.0;
    });
    QTest::newRow("constant") << Operation([](auto &v) {
        N_VConst(1.5, v[0]);
        return 0.0;
    });
    QTest::newRow("product") << Operation([](auto &v) {
        N_VProd(v[0], v[1], v[1]);
        return 0.0;
    });
    QTest::newRow("quotient") << Operation([](auto &v) {
        N_VAddConst(v[1], 7.0, v[1]);
        N_VDiv(v[0], v[1], v[2]);
        return 0.0;
    });
    QTest::newRow("scale") << Operation([](auto &v) {
        N_VScale(-2.5, v[0], v[0]);
        return 0.0;
    });
    QTest::newRow("absolute") << Operation([](auto &v) {
        N_VAbs(v[0], v[1]);
        return 0.0;
    });
    QTest::newRow("inverse") << Operation([](auto &v) {
        N_VAddConst(v[0], 9.0, v[0]);
        N_VInv(v[0], v[1]);
        return 0.0;
    });
    QTest::newRow("dot product") << Operation([](auto &v) {
        return N_VDotProd(v[0], v[1]);
    });
    QTest::newRow("max norm") << Operation([](auto &v) {
        return N_VMaxNorm(v[0]);
    });
    QTest::newRow("weighted rms norm") << Operation([](auto &v) {
        return N_VWrmsNorm(v[0], v[1]);
    });
    QTest::newRow("weighted rms norm, masked") << Operation([](auto &v) {
        return N_VWrmsNormMask(v[0], v[1], v[2]);
    });
    QTest::newRow("minimum") << Operation([](auto &v) {
        return N_VMin(v[0]);
    });
    QTest::newRow("weighted l2 norm") << Operation([](auto &v) {
        return N_VWL2Norm(v[0], v[1]);
    });
    QTest::newRow("l1 norm") << Operation([](auto &v) {
        return N_VL1Norm(v[0]);
    });
    QTest::newRow("compare") << Operation([](auto &v) {
        N_VCompare(1.0, v[0], v[1]);
        return 0.0;
    });
    QTest::newRow("inverse test") << Operation([](auto &v) {
        return double(N_VInvTest(v[0], v[1]));
    });
    QTest::newRow("constraint mask") << Operation([](auto &v) {
        for (sunindextype i = 0; i < kLength; ++i)
            NV_Ith_S(v[0], i) = double(int(i % 5) - 2);
        return double(N_VConstrMask(v[0], v[1], v[2]));
    });
    QTest::newRow("minimum quotient") << Operation([](auto &v) {
        return N_VMinQuotient(v[0], v[1]);
    });
    for (int count = 1; count <= 6; ++count) {
        QTest::addRow("linear combination of %d", count) << Operation([count](auto &v) {
            N_VLinearCombination(count, c, v.data(), v[6]);
            return 0.0;
        });
        QTest::addRow("linear combination of %d into the first", count)
            << Operation([count](auto &v) {
                   N_VLinearCombination(count, c, v.data(), v[0]);
                   return 0.0;
               });
    }
    QTest::newRow("scale add multi") << Operation([](auto &v) {
        N_VScaleAddMulti(3, c, v[0], &v[1], &v[1]);
        return 0.0;
    });
    QTest::newRow("dot product multi") << Operation([](auto &v) {
        double d[3];
        N_VDotProdMulti(3, v[0], &v[1], d);
        return d[0] + 10 * d[1] + 100 * d[2];
    });
    QTest::newRow("linear sum of arrays") << Operation([](auto &v) {
        N_VLinearSumVectorArray(2, 0.5, &v[0], -2.0, &v[2], &v[4]);
        return 0.0;
    });
    QTest::newRow("scale of arrays") << Operation([](auto &v) {
        N_VScaleVectorArray(3, c, &v[0], &v[0]);
        return 0.0;
    });
    QTest::newRow("constant of arrays") << Operation([](auto &v) {
        N_VConstVectorArray(2, -4.0, &v[1]);
        return 0.0;
    });
    QTest::newRow("weighted rms norms") << Operation([](auto &v) {
        double d[2];
        N_VWrmsNormVectorArray(2, &v[0], &v[2], d);
        return d[0] + 10 * d[1];
    });
    QTest::newRow("weighted rms norms, masked") << Operation([](auto &v) {
        double d[2];
        N_VWrmsNormMaskVectorArray(2, &v[0], &v[2], v[4], d);
        return d[0] + 10 * d[1];
    });
}

void TestVectorOperations::sameAsTheLibrary()
{
    QFETCH(Operation, operation);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Vectors vectors;
        auto [library, own] = vectors.filled(7, seed);
        const double expected = operation(library);
        const double got = operation(own);
        QVERIFY2(std::abs(got - expected) <= 1e-13 * std::max(1.0, std::abs(expected)),
            qPrintable(QStringLiteral("seed %1: %2 against %3").arg(seed).arg(got).arg(expected)));
        for (std::size_t j = 0; j < library.size(); ++j)
            for (sunindextype i = 0; i < kLength; ++i) {
                const double a = NV_Ith_S(library[j], i), b = NV_Ith_S(own[j], i);
                QVERIFY2(std::abs(a - b) <= 1e-13 * std::max(1.0, std::abs(a)),
                    qPrintable(QStringLiteral("seed %1, vector %2[%3]: %4 against %5")
                                   .arg(seed)
                                   .arg(j)
                                   .arg(i)
                                   .arg(b)
                                   .arg(a)));
            }
    }
}

QTEST_GUILESS_MAIN(TestVectorOperations)
#include "tst_vector_operations.moc"
