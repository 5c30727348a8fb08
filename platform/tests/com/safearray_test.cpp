// SAFEARRAY: bounds, element access with ownership, dimension order, locks, copies, resizing,
// and VARIANTs that hold arrays.
#include <gtest/gtest.h>

#include "com_fixture.h"

namespace {

// The vector has five elements from -2, so its upper bound is -2 + 5 - 1 = 2. Every index below is
// given in that range, not from zero.
TEST(SafeArray, VectorBoundsAndElements) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, -2, 5);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 4u);
    LONG low = 0, high = 0;
    ASSERT_EQ(SafeArrayGetLBound(psa, 1, &low), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, 1, &high), S_OK);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 2);
    // Dimensions are numbered from 1, so for a one-dimensional array both 2 and 0 are bad.
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &low), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &low), DISP_E_BADINDEX);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    for (LONG i = -2; i <= 2; ++i) {
        LONG value = i * 10;
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &value), S_OK);
    }
    // 3 and -3 are the nearest indices outside -2..2, one on each side; the write and the read
    // must both check the range.
    LONG outside = 3;
    LONG value = 0;
    EXPECT_EQ(SafeArrayPutElement(psa, &outside, &value), DISP_E_BADINDEX);
    outside = -3;
    EXPECT_EQ(SafeArrayGetElement(psa, &outside, &value), DISP_E_BADINDEX);
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    // Raw data is counted from zero whatever the lower bound: index -2 (value -20) is data[0] and
    // index 2 (value 20) is data[4].
    EXPECT_EQ(data[0], -20);
    EXPECT_EQ(data[4], 20);
    // A locked array stays.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    // This balances the one SafeArrayAccessData. The lock count is then zero, so a second call has
    // nothing to release and destruction is allowed again.
    ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, FirstDimensionVariesFastest) {
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}}; // 1..2 by 0..2
    SAFEARRAY* psa = SafeArrayCreate(VT_I2, 2, bounds);
    ASSERT_NE(psa, nullptr);
    for (LONG j = 0; j < 3; ++j) {
        for (LONG i = 1; i <= 2; ++i) {
            // Indices are given first dimension first, the reverse of the order in rgsabound that
            // is checked below.
            LONG index[2] = {i, j};
            SHORT v = static_cast<SHORT>(i * 10 + j);
            ASSERT_EQ(SafeArrayPutElement(psa, index, &v), S_OK);
        }
    }
    LONG high = 0;
    ASSERT_EQ(SafeArrayGetUBound(psa, 2, &high), S_OK);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(psa->rgsabound[0].cElements, 3u) << "the descriptor keeps the last dimension first";
    const auto* data = static_cast<const SHORT*>(psa->pvData);
    // The offset is (i - 1) + 2 * j. For i = 2 and j = 1 it is 3, where the value 2 * 10 + 1 = 21
    // stands.
    const SHORT expected[] = {10, 20, 11, 21, 12, 22};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(data[k], expected[k]) << k;
    SafeArrayDestroy(psa);
}

TEST(SafeArray, OwnedElementsAreCopiedAndFreed) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(psa, nullptr);
    BSTR text = SysAllocString(u"first");
    LONG i = 0;
    // A BSTR is passed as the pointer itself, not by its address as the numbers above are.
    ASSERT_EQ(SafeArrayPutElement(psa, &i, text), S_OK);
    SysFreeString(text); // the array holds its own copy
    BSTR replacement = SysAllocString(u"replaced");
    ASSERT_EQ(SafeArrayPutElement(psa, &i, replacement), S_OK);
    SysFreeString(replacement);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    // The original goes before the copy is read, so the text can only come from a string the copy
    // owns.
    SafeArrayDestroy(psa);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    EXPECT_EQ(std::u16string(out), u"replaced");
    SysFreeString(out);

    SAFEARRAYBOUND longer = {4, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &longer), S_OK);
    // Index 3 exists only since the array grew from two to four elements; new elements are zeroed,
    // which for a BSTR reads as null.
    i = 3;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    EXPECT_EQ(out, nullptr);
    SAFEARRAYBOUND shorter = {1, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &shorter), S_OK);
    // i is still 3, while the shortened array has index 0 alone.
    EXPECT_EQ(SafeArrayGetElement(copy, &i, &out), DISP_E_BADINDEX);
    SafeArrayDestroy(copy);
}

TEST(SafeArray, VariantsHoldArrays) {
    comtest::Var holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = SafeArrayCreateVector(VT_VARIANT, 1, 2);
    LONG i = 1;
    comtest::Var text(u"inside");
    ASSERT_EQ(SafeArrayPutElement(holder.parray, &i, &text), S_OK);
    comtest::Var copy(holder);
    ASSERT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
    // Copying the holder must copy the array too; two VARIANTs sharing one descriptor would both
    // own it.
    ASSERT_NE(copy.parray, holder.parray);
    comtest::Var got;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &got), S_OK);
    EXPECT_EQ(got.Text(), u"inside");

    // By reference: the copy is of the array pointed at.
    comtest::Var ref;
    ref.vt = VT_BYREF | VT_ARRAY | VT_VARIANT;
    // This points at the field inside holder, so holder has to live as long as ref is used.
    ref.pparray = &holder.parray;
    comtest::Var deref;
    ASSERT_EQ(VariantCopyInd(&deref, &ref), S_OK);
    EXPECT_EQ(deref.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_NE(deref.parray, holder.parray);
}

TEST(SafeArray, RejectsBadRequests) {
    SAFEARRAYBOUND bound = {1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
    // These bounds ask for 2^31 * 2^31 = 2^62 elements. At 16 bytes or more for a VARIANT the size
    // passes 2^64, so the multiplication must be checked for overflow rather than allowed to wrap
    // to a small block.
    SAFEARRAYBOUND huge[2] = {{0x80000000u, 0}, {0x80000000u, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

} // namespace
