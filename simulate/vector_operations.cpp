#include "simulate/vector_operations.h"

#include <nvector/nvector_serial.h>

#include <algorithm>
#include <cmath>

namespace simulate {

namespace {

sunindextype lengthOf(N_Vector v)
{
    return NV_LENGTH_S(v);
}

realtype *dataOf(N_Vector v)
{
    return NV_DATA_S(v);
}

void linearSum(realtype a, N_Vector x, realtype b, N_Vector y, N_Vector z)
{
    const realtype *xd = dataOf(x), *yd = dataOf(y);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = a * xd[i] + b * yd[i];
}

void constant(realtype c, N_Vector z)
{
    std::fill(dataOf(z), dataOf(z) + lengthOf(z), c);
}

void product(N_Vector x, N_Vector y, N_Vector z)
{
    const realtype *xd = dataOf(x), *yd = dataOf(y);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = xd[i] * yd[i];
}

void quotient(N_Vector x, N_Vector y, N_Vector z)
{
    const realtype *xd = dataOf(x), *yd = dataOf(y);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = xd[i] / yd[i];
}

void scale(realtype c, N_Vector x, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = c * xd[i];
}

void absolute(N_Vector x, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = std::abs(xd[i]);
}

void inverse(N_Vector x, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = 1.0 / xd[i];
}

void addConstant(N_Vector x, realtype b, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = xd[i] + b;
}

realtype dotProduct(N_Vector x, N_Vector y)
{
    const realtype *xd = dataOf(x), *yd = dataOf(y);
    realtype sum = 0.0;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i)
        sum += xd[i] * yd[i];
    return sum;
}

realtype maxNorm(N_Vector x)
{
    const realtype *xd = dataOf(x);
    realtype largest = 0.0;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i)
        largest = std::max(largest, std::abs(xd[i]));
    return largest;
}

realtype weightedSquares(N_Vector x, N_Vector w)
{
    const realtype *xd = dataOf(x), *wd = dataOf(w);
    realtype sum = 0.0;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i) {
        const realtype p = xd[i] * wd[i];
        sum += p * p;
    }
    return sum;
}

realtype weightedRmsNorm(N_Vector x, N_Vector w)
{
    return std::sqrt(weightedSquares(x, w) / realtype(lengthOf(x)));
}

realtype weightedRmsNormMask(N_Vector x, N_Vector w, N_Vector id)
{
    const realtype *xd = dataOf(x), *wd = dataOf(w), *idd = dataOf(id);
    realtype sum = 0.0;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i)
        if (idd[i] > 0.0) {
            const realtype p = xd[i] * wd[i];
            sum += p * p;
        }
    return std::sqrt(sum / realtype(lengthOf(x)));
}

realtype minimum(N_Vector x)
{
    const realtype *xd = dataOf(x);
    realtype least = xd[0];
    for (sunindextype i = 1, n = lengthOf(x); i < n; ++i)
        least = std::min(least, xd[i]);
    return least;
}

realtype weightedL2Norm(N_Vector x, N_Vector w)
{
    return std::sqrt(weightedSquares(x, w));
}

realtype l1Norm(N_Vector x)
{
    const realtype *xd = dataOf(x);
    realtype sum = 0.0;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i)
        sum += std::abs(xd[i]);
    return sum;
}

void compare(realtype c, N_Vector x, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i)
        zd[i] = std::abs(xd[i]) >= c ? 1.0 : 0.0;
}

booleantype inverseTest(N_Vector x, N_Vector z)
{
    const realtype *xd = dataOf(x);
    realtype *zd = dataOf(z);
    bool all = true;
    for (sunindextype i = 0, n = lengthOf(z); i < n; ++i) {
        if (xd[i] == 0.0)
            all = false;
        else
            zd[i] = 1.0 / xd[i];
    }
    return all ? SUNTRUE : SUNFALSE;
}

// m is 1 where x breaks its constraint in c (2: > 0, 1: >= 0, and their
// negatives), else 0.
booleantype constraintMask(N_Vector c, N_Vector x, N_Vector m)
{
    const realtype *cd = dataOf(c), *xd = dataOf(x);
    realtype *md = dataOf(m);
    bool all = true;
    for (sunindextype i = 0, n = lengthOf(x); i < n; ++i) {
        md[i] = 0.0;
        if (cd[i] == 0.0)
            continue;
        const bool broken = (std::abs(cd[i]) > 1.5 && xd[i] * cd[i] <= 0.0)
                            || (std::abs(cd[i]) > 0.5 && xd[i] * cd[i] < 0.0);
        if (broken) {
            md[i] = 1.0;
            all = false;
        }
    }
    return all ? SUNTRUE : SUNFALSE;
}

realtype minimumQuotient(N_Vector num, N_Vector denom)
{
    const realtype *nd = dataOf(num), *dd = dataOf(denom);
    realtype least = BIG_REAL;
    for (sunindextype i = 0, n = lengthOf(num); i < n; ++i)
        if (dd[i] != 0.0)
            least = std::min(least, nd[i] / dd[i]);
    return least;
}

// Each element is read from every operand before it is written, so z may be
// one of them.
int linearCombination(int count, realtype *c, N_Vector *x, N_Vector z)
{
    realtype *zd = dataOf(z);
    const sunindextype n = lengthOf(z);
    if (count == 1) {
        scale(c[0], x[0], z);
        return 0;
    }
    const realtype *x0 = dataOf(x[0]), *x1 = dataOf(x[1]);
    if (count == 2) {
        for (sunindextype i = 0; i < n; ++i)
            zd[i] = c[0] * x0[i] + c[1] * x1[i];
        return 0;
    }
    if (count == 3) {
        const realtype *x2 = dataOf(x[2]);
        for (sunindextype i = 0; i < n; ++i)
            zd[i] = c[0] * x0[i] + c[1] * x1[i] + c[2] * x2[i];
        return 0;
    }
    if (std::find(x + 4, x + count, z) != x + count) {
        for (sunindextype i = 0; i < n; ++i) {
            realtype sum = 0.0;
            for (int j = 0; j < count; ++j)
                sum += c[j] * dataOf(x[j])[i];
            zd[i] = sum;
        }
        return 0;
    }
    const realtype *x2 = dataOf(x[2]), *x3 = dataOf(x[3]);
    for (sunindextype i = 0; i < n; ++i)
        zd[i] = c[0] * x0[i] + c[1] * x1[i] + c[2] * x2[i] + c[3] * x3[i];
    for (int j = 4; j < count; ++j) {
        const realtype *xj = dataOf(x[j]);
        for (sunindextype i = 0; i < n; ++i)
            zd[i] += c[j] * xj[i];
    }
    return 0;
}

int scaleAddMulti(int count, realtype *a, N_Vector x, N_Vector *y, N_Vector *z)
{
    const realtype *xd = dataOf(x);
    const sunindextype n = lengthOf(x);
    for (int j = 0; j < count; ++j) {
        const realtype *yd = dataOf(y[j]);
        realtype *zd = dataOf(z[j]);
        for (sunindextype i = 0; i < n; ++i)
            zd[i] = a[j] * xd[i] + yd[i];
    }
    return 0;
}

int dotProductMulti(int count, N_Vector x, N_Vector *y, realtype *products)
{
    for (int j = 0; j < count; ++j)
        products[j] = dotProduct(x, y[j]);
    return 0;
}

int linearSumVectorArray(int count, realtype a, N_Vector *x, realtype b, N_Vector *y,
                         N_Vector *z)
{
    for (int j = 0; j < count; ++j)
        linearSum(a, x[j], b, y[j], z[j]);
    return 0;
}

int scaleVectorArray(int count, realtype *c, N_Vector *x, N_Vector *z)
{
    for (int j = 0; j < count; ++j)
        scale(c[j], x[j], z[j]);
    return 0;
}

int constantVectorArray(int count, realtype c, N_Vector *z)
{
    for (int j = 0; j < count; ++j)
        constant(c, z[j]);
    return 0;
}

int weightedRmsNormVectorArray(int count, N_Vector *x, N_Vector *w, realtype *norms)
{
    for (int j = 0; j < count; ++j)
        norms[j] = weightedRmsNorm(x[j], w[j]);
    return 0;
}

int weightedRmsNormMaskVectorArray(int count, N_Vector *x, N_Vector *w, N_Vector id,
                                   realtype *norms)
{
    for (int j = 0; j < count; ++j)
        norms[j] = weightedRmsNormMask(x[j], w[j], id);
    return 0;
}

} // namespace

void useOwnOperations(N_Vector serial)
{
    N_Vector_Ops ops = serial->ops;
    ops->nvlinearsum = linearSum;
    ops->nvconst = constant;
    ops->nvprod = product;
    ops->nvdiv = quotient;
    ops->nvscale = scale;
    ops->nvabs = absolute;
    ops->nvinv = inverse;
    ops->nvaddconst = addConstant;
    ops->nvdotprod = dotProduct;
    ops->nvmaxnorm = maxNorm;
    ops->nvwrmsnorm = weightedRmsNorm;
    ops->nvwrmsnormmask = weightedRmsNormMask;
    ops->nvmin = minimum;
    ops->nvwl2norm = weightedL2Norm;
    ops->nvl1norm = l1Norm;
    ops->nvcompare = compare;
    ops->nvinvtest = inverseTest;
    ops->nvconstrmask = constraintMask;
    ops->nvminquotient = minimumQuotient;
    ops->nvlinearcombination = linearCombination;
    ops->nvscaleaddmulti = scaleAddMulti;
    ops->nvdotprodmulti = dotProductMulti;
    ops->nvlinearsumvectorarray = linearSumVectorArray;
    ops->nvscalevectorarray = scaleVectorArray;
    ops->nvconstvectorarray = constantVectorArray;
    ops->nvwrmsnormvectorarray = weightedRmsNormVectorArray;
    ops->nvwrmsnormmaskvectorarray = weightedRmsNormMaskVectorArray;
}

} // namespace simulate
