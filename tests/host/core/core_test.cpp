#include <gtest/gtest.h>

#include <cmath>

#include "host/core/bitarray.h"
#include "host/core/geom.h"
#include "host/core/random.h"

TEST(BitArray, ResizeKeepsBitsAndClearsNewOnes) {
    BitArray b(70);
    b.Set(3);
    b.Set(69);
    b.SetSize(130, 1);
    EXPECT_TRUE(b[3]);
    EXPECT_TRUE(b[69]);
    EXPECT_FALSE(b[100]);
    EXPECT_EQ(b.NumberSet(), 2);
    b.SetSize(10, 1);
    EXPECT_EQ(b.NumberSet(), 1);
    b.SetSize(80, 1);  // shrinking then growing must not resurrect bit 69
    EXPECT_EQ(b.NumberSet(), 1);
    EXPECT_EQ((~b).NumberSet(), 79);
    EXPECT_EQ(b.NextSet(4), -1);
    EXPECT_EQ(b.NextSet(0), 3);
}

TEST(Geometry, MatrixInverseAndRowVectorConvention) {
    Matrix3 m = RotateZMatrix(0.7f) * TransMatrix(Point3(1.0f, 2.0f, 3.0f));
    const Point3 p(0.5f, -2.0f, 4.0f);
    const Point3 q = (p * m) * Inverse(m);
    EXPECT_NEAR(q.x, p.x, 1e-5);
    EXPECT_NEAR(q.y, p.y, 1e-5);
    EXPECT_NEAR(q.z, p.z, 1e-5);
    // A quarter turn about Z takes X to Y.
    const Point3 y = Point3(1.0f, 0.0f, 0.0f) * RotateZMatrix(kPi / 2);
    EXPECT_NEAR(y.y, 1.0f, 1e-6);
    Matrix3 qm;
    Quat(AngAxis(Point3(0.0f, 0.0f, 1.0f), kPi / 2)).MakeMatrix(qm);
    const Point3 y2 = Point3(1.0f, 0.0f, 0.0f) * qm;
    EXPECT_NEAR(y2.y, 1.0f, 1e-6);
    EXPECT_EQ(Point3(0.0f, 0.0f, 0.0f).Normalize(), Point3(0.0f, 0.0f, 0.0f));
}

TEST(Random, NonNegativeAndReproducibleFromMasterSeed) {
    HostSetRandomMasterSeed(42);
    Random a, b;
    const int a0 = a.rand(), b0 = b.rand();
    EXPECT_NE(a0, b0);  // successive generators differ
    HostSetRandomMasterSeed(42);
    Random a2;
    EXPECT_EQ(a2.rand(), a0);
    for (int i = 0; i < 1000; ++i) EXPECT_GE(a.rand(), 0);
}
