// Vertex and index buffers: storage laid out by the slot layouts in the device heap, GL buffer
// objects through the recording GL layer, upload only when changed, and the deferred release.
#include <gtest/gtest.h>

#include "engine/core/heap_table.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/shader_registry.h"
#include "engine/render/vertex_buffer.h"
#include "gl_recorder.h"
#include "tests/support/small_heaps.h"

namespace {

// Searches the installed heaps' report for the id. An id that isn't installed reads as 0, just
// like an empty heap, so a usage check needs a reading from before and after the allocation.
std::size_t usedBytesOfHeap(int heapId) {
    for (const HeapReportEntry& entry : installedHeaps())
        if (entry.heapId == heapId)
            return entry.stats.usedBytes;
    return 0;
}

// The buffer lists are reached through free functions and outlive a single test, so a buffer left
// behind would turn up in the next one. A test's own references are gone when TearDown runs, which
// lets the purge empty both lists while the recorder and the heaps still exist.
class VertexBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a test creates its buffers: the countdown is already loaded from this
        // delay when a new buffer is first looked at.
        gs.setTextureReleaseDelay(1);
        gs.shaderRegistry().build(); // programs off: layouts and program-less slots
    }
    void TearDown() override {
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        EXPECT_EQ(vertexBufferList().size(), 0u);
        EXPECT_EQ(indexBufferList().size(), 0u);
    }

    // Declared first and so destroyed last: the graphics system and the recorder go while the
    // heaps are still there.
    SmallHeaps heaps;
    RGraphicsSystem gs;
    ScopedGlVersion version{2.1f, 1.2f};
    GlRecorder recorder;
};

// Offsets are bytes from the base to the attribute in the first vertex, and the stride is the size
// of a whole interleaved vertex. In slot 1 the position starts at 0, the colour at 12 and the
// texture coordinate at 28, and the next vertex begins at 36.
TEST_F(VertexBuffers, StorageFollowsTheSlotLayout) {
    struct Case {
        int slot;
        int usage;
        std::uint32_t offset; // 0xFFFFFFFF: absent
        std::uint32_t stride;
    };
    const Case cases[] = {
        {1, USAGE_POSITION, 0, 36},
        {1, USAGE_COLOR, 12, 36},
        {1, USAGE_TEXCOORD0, 28, 36},
        {1, USAGE_NORMAL, 0xFFFFFFFF, 0},
        {4, USAGE_NORMAL, 36, 48},
        {5, USAGE_BLEND_INDEX, 68, 100},
        {5, USAGE_BLEND_INDEX2, 84, 100},
        {20, USAGE_TEXCOORD1, 36, 44},
        // The sky sphere's second set shares the first's usage: the first one wins.
        {42, USAGE_TEXCOORD0, 28, 56},
        {42, USAGE_TEXCOORD1, 0xFFFFFFFF, 0},
        {42, USAGE_NORMAL, 44, 56},
    };
    for (const Case& c : cases) {
        // Three vertices rather than one, so that a byte size holding just one stride would fail:
        // slot 1 needs 3 * 36 = 108 bytes, slot 5 needs 300.
        RRef<RVertexBuffer> buffer(new RVertexBuffer(3, c.slot));
        ASSERT_TRUE(buffer);
        const VertexStorage& s = buffer->storage();
        ASSERT_NE(s.base, nullptr) << c.slot;
        EXPECT_EQ(s.byteSize, 3 * s.stride(USAGE_POSITION)) << c.slot;
        EXPECT_EQ(s.heapChoice, 0);
        // An absent usage must answer null and not the base, which would read as an attribute at
        // offset 0. Its stride is 0.
        if (c.offset == 0xFFFFFFFF)
            EXPECT_EQ(s.attribute(c.usage), nullptr) << c.slot << " usage " << c.usage;
        else
            EXPECT_EQ(s.attribute(c.usage), s.base + c.offset) << c.slot << " usage " << c.usage;
        EXPECT_EQ(s.stride(c.usage), c.stride) << c.slot << " usage " << c.usage;
    }
}

TEST_F(VertexBuffers, StorageComesFromTheDeviceHeapUnlessAskedOtherwise) {
    const std::size_t before = usedBytesOfHeap(DEVICE_HEAP_ID);
    RRef<RVertexBuffer> device(new RVertexBuffer(1000, 1));
    ASSERT_TRUE(device && device->storage().base);
    // 1000 vertices of 36 bytes. The check is a lower bound because a heap may round up or add
    // bookkeeping of its own.
    EXPECT_GE(usedBytesOfHeap(DEVICE_HEAP_ID), before + 36000);
    // The third argument is the heap choice: 1 takes the main heap, and leaving it out gives
    // choice 0, the device heap.
    RRef<RVertexBuffer> main(new RVertexBuffer(10, 1, 1));
    ASSERT_TRUE(main && main->storage().base);
    EXPECT_EQ(main->storage().heapId(), MAIN_HEAP_ID);
    // A storage that already holds bytes refuses a second allocation instead of replacing them.
    EXPECT_FALSE(device->storage().allocate(10, 1, 0)) << "bytes already held";
}

// A refused storage doesn't fail the construction: the reference is valid and the base is null, so
// code using a buffer has to test the base.
TEST_F(VertexBuffers, FormatsWithoutLayoutAndOversizedCountsGetNoStorage) {
    for (std::int32_t format : {0, 90, 255, -1}) {
        RRef<RVertexBuffer> buffer(new RVertexBuffer(4, format));
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->storage().base, nullptr) << format;
    }
    // The byte size for this count doesn't fit in 32 bits. With no base, attribute() has to answer
    // null too, not an offset added to null.
    RRef<RVertexBuffer> huge(new RVertexBuffer(0xFFFFFFFFu, 6));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->storage().base, nullptr);
    EXPECT_EQ(huge->storage().attribute(USAGE_POSITION), nullptr);
    RRef<RVertexBuffer> tooBigForTheHeap(new RVertexBuffer(1 << 20, 6));
    EXPECT_EQ(tooBigForTheHeap->storage().base, nullptr);
    // Without storage no GL name is asked for, in any of the cases above.
    EXPECT_EQ(recorder.count("genBuffers"), 0);
}

// Creation reserves 4 * 36 = 144 bytes in GL with a null data pointer, so no vertex has been sent
// yet. The changed flag is set from the start, which makes the first upload() send the contents.
TEST_F(VertexBuffers, BufferObjectsAreMadeOnceAndUploadedOnlyWhenChanged) {
    RRef<RVertexBuffer> buffer(new RVertexBuffer(4, 1));
    ASSERT_TRUE(buffer);
    EXPECT_NE(buffer->glName(), 0u);
    EXPECT_EQ(buffer->flags() & RVertexBuffer::FLAG_CHANGED, RVertexBuffer::FLAG_CHANGED);
    const GLuint name = buffer->glName();
    const std::vector<RecordedGlCall> made = {
        {"genBuffers", {1}},
        {"bindBuffer", {GL_ARRAY_BUFFER, double(name)}},
        {"bufferData", {GL_ARRAY_BUFFER, 144, 0, GL_STATIC_DRAW}},
    };
    EXPECT_EQ(recorder.calls(), made);

    // Cleared so that the list below holds the uploads alone. The first one sends the full 144
    // bytes and drops the flag; the second finds nothing changed and doesn't even bind.
    recorder.clear();
    buffer->upload();
    buffer->upload();
    EXPECT_EQ(recorder.calls(), (std::vector<RecordedGlCall>{
                                    {"bindBuffer", {GL_ARRAY_BUFFER, double(name)}},
                                    {"bufferSubData", {GL_ARRAY_BUFFER, 0, 144}},
                                }));
    EXPECT_EQ(buffer->flags(), 0);
    buffer->markChanged();
    buffer->upload();
    // The recorder wasn't cleared in between: one call is from the first upload, the other follows
    // markChanged().
    EXPECT_EQ(recorder.count("bufferSubData"), 2);

    // Dropping the last reference leaves the buffer in the list; the purge is what deletes the GL
    // object.
    buffer.reset();
    purgeUnusedVertexBuffers();
    EXPECT_EQ(recorder.calls().back(), (RecordedGlCall{"deleteBuffers", {1, double(name)}}));
}

TEST_F(VertexBuffers, WithoutBufferObjectsNothingIsSentToGl) {
    // Overrides the fixture's 2.1 before the buffers are made, since creation already decides
    // whether there is a GL name.
    ScopedGlVersion gl14(1.4f);
    RRef<RVertexBuffer> vertices(new RVertexBuffer(4, 2));
    RRef<RIndexBuffer> indices(new RIndexBuffer(6));
    ASSERT_TRUE(vertices && vertices->storage().base && indices && indices->storage().base);
    EXPECT_EQ(vertices->glName(), 0u);
    EXPECT_EQ(indices->glName(), 0u);
    vertices->upload();
    indices->upload();
    EXPECT_EQ(vertices->flags(), 0);
    vertices.reset();
    indices.reset();
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(VertexBuffers, ARefusedGlNameFailsTheCreationButKeepsTheStorage) {
    // Names are refused just for the constructor. With name 0 there is no buffer object to fill,
    // so bufferData must not be sent and the changed flag stays clear.
    recorder.failBufferNames(true);
    RRef<RVertexBuffer> buffer(new RVertexBuffer(4, 1));
    recorder.failBufferNames(false);
    ASSERT_TRUE(buffer);
    EXPECT_NE(buffer->storage().base, nullptr);
    EXPECT_EQ(buffer->glName(), 0u);
    EXPECT_EQ(recorder.count("bufferData"), 0);
    EXPECT_EQ(buffer->flags() & RVertexBuffer::FLAG_CHANGED, 0);
}

// With a delay of 1, the first walk after the release lowers the countdown from 1 to 0 and keeps
// the buffer; the second finds 0 and deletes it. The raw pointer stays usable in between because
// the list still holds the object, but not after the second walk.
TEST_F(VertexBuffers, AReleasedBufferGoesAfterTheNextFrame) {
    RRef<RVertexBuffer> buffer(new RVertexBuffer(4, 1));
    RVertexBuffer* raw = buffer.get();
    EXPECT_EQ(raw->releaseCountdown(), 1);
    EXPECT_EQ(vertexBufferList().size(), 1u);

    releaseUnusedVertexBuffers(); // still held: skipped, countdown kept
    EXPECT_EQ(raw->releaseCountdown(), 1);

    buffer.reset();               // the last user lets go in frame n
    releaseUnusedVertexBuffers(); // after frame n
    // An assertion, because the next line reads through the raw pointer and a buffer deleted too
    // early must stop the test here.
    ASSERT_EQ(vertexBufferList().size(), 1u);
    EXPECT_EQ(raw->releaseCountdown(), 0);
    EXPECT_EQ(recorder.count("deleteBuffers"), 0);

    releaseUnusedVertexBuffers(); // after frame n + 1
    EXPECT_EQ(vertexBufferList().size(), 0u);
    EXPECT_EQ(recorder.count("deleteBuffers"), 1);
}

// The delay of 2 is counted down as 2, 1, then paused at 1 while the buffer is held again. After
// the second release it goes on to 0 and deletion; being revived doesn't load the 2 again.
TEST_F(VertexBuffers, ARevivedBufferKeepsItsLoweredCountdown) {
    gs.setTextureReleaseDelay(2);
    RRef<RVertexBuffer> buffer(new RVertexBuffer(4, 1));
    RVertexBuffer* raw = buffer.get();
    buffer.reset();
    releaseUnusedVertexBuffers();
    EXPECT_EQ(raw->releaseCountdown(), 1);

    RRef<RVertexBuffer> revived(raw); // referenced again from the list
    releaseUnusedVertexBuffers();
    releaseUnusedVertexBuffers();
    EXPECT_EQ(raw->releaseCountdown(), 1) << "a held buffer keeps its countdown";

    revived.reset();
    releaseUnusedVertexBuffers();
    ASSERT_EQ(vertexBufferList().size(), 1u);
    EXPECT_EQ(raw->releaseCountdown(), 0);
    releaseUnusedVertexBuffers();
    EXPECT_EQ(vertexBufferList().size(), 0u);
}

// New buffers enter at the head, so the two released ones are neighbours there and the walk has to
// get past removed entries to reach the oldest. Two walks are needed for the delay of 1.
TEST_F(VertexBuffers, TheWalkVisitsEveryBufferNewestFirst) {
    RRef<RVertexBuffer> kept(new RVertexBuffer(4, 1));
    RRef<RVertexBuffer> a(new RVertexBuffer(4, 2));
    RRef<RVertexBuffer> b(new RVertexBuffer(4, 3));
    EXPECT_EQ(vertexBufferList().head(), b.get());
    EXPECT_EQ(vertexBufferList().tail(), kept.get());
    a.reset();
    b.reset();
    releaseUnusedVertexBuffers();
    releaseUnusedVertexBuffers();
    ASSERT_EQ(vertexBufferList().size(), 1u);
    EXPECT_EQ(vertexBufferList().head(), kept.get());

    purgeUnusedVertexBuffers();
    EXPECT_EQ(vertexBufferList().size(), 1u) << "a held buffer survives the purge";
}

// Indices take two bytes each, so six of them reserve 12. The capacity is 6 but the used count
// starts at 0: creation makes room and doesn't claim that indices were written.
TEST_F(VertexBuffers, IndexBuffersLiveAndUploadTheSameWay) {
    RRef<RIndexBuffer> buffer(new RIndexBuffer(6));
    ASSERT_TRUE(buffer && buffer->storage().base);
    EXPECT_EQ(buffer->storage().capacity, 6u);
    EXPECT_EQ(buffer->storage().usedCount, 0u);
    EXPECT_EQ(buffer->storage().heapId(), DEVICE_HEAP_ID);
    const GLuint name = buffer->glName();
    EXPECT_EQ(recorder.calls(),
              (std::vector<RecordedGlCall>{
                  {"genBuffers", {1}},
                  {"bindBuffer", {GL_ELEMENT_ARRAY_BUFFER, double(name)}},
                  {"bufferData", {GL_ELEMENT_ARRAY_BUFFER, 12, 0, GL_STATIC_DRAW}},
              }));
    recorder.clear();
    buffer->upload();
    buffer->upload();
    EXPECT_EQ(recorder.count("bufferSubData"), 1);

    RIndexBuffer* raw = buffer.get();
    buffer.reset();
    releaseUnusedIndexBuffers();
    EXPECT_EQ(raw->releaseCountdown(), 0);
    EXPECT_EQ(indexBufferList().size(), 1u);
    releaseUnusedIndexBuffers();
    EXPECT_EQ(indexBufferList().size(), 0u);
    EXPECT_EQ(recorder.count("deleteBuffers"), 1);

    // 0x80000000 indices of two bytes make 0x100000000, which wraps to 0 in 32 bits. The count
    // must be refused rather than end as an empty allocation.
    RRef<RIndexBuffer> huge(new RIndexBuffer(0x80000000u));
    EXPECT_EQ(huge->storage().base, nullptr);
}

} // namespace
