// Test fixture for the resource loaders: a started file system over a temporary data root, a
// graphics state with its slot layouts and default resources (GL calls are no-ops without a
// context), and writers of the picture files the loaders read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/png_writer.h"
#include "engine/render/rtex_writer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "tests/core/file_test_fixture.h"

class ResourceLoaderTest : public file_test::FileTest {
protected:
    void SetUp() override {
        file_test::FileTest::SetUp();
        graphics = std::make_unique<RGraphicsSystem>();
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
    }
    void TearDown() override {
        graphics->releaseResources();
        graphics.reset();
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        file_test::FileTest::TearDown();
    }

    // A width x height opaque PNG.
    static std::string pngFile(int width, int height) {
        std::vector<std::uint8_t> png;
        EXPECT_TRUE(encodePngRgba(
            width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255), png));
        return std::string(png.begin(), png.end());
    }
    // A width x height RTEX file of pixel format 2 (its grid the same size).
    static std::string rtexFile(int width, int height) {
        std::vector<std::uint8_t> grid(std::size_t(width) * height * 4, 0x40);
        RRef<RMemBlock> file = writeRtexFile(2, width, height, width, height, grid.data(),
                                             static_cast<std::uint32_t>(grid.size()), false);
        EXPECT_TRUE(file);
        return file ? std::string(reinterpret_cast<const char*>(file->data()), file->size())
                    : std::string();
    }
    static std::string bytesOf(const RRef<RMemBlock>& block) {
        return block ? std::string(reinterpret_cast<const char*>(block->data()), block->size())
                     : std::string();
    }

    std::unique_ptr<RGraphicsSystem> graphics;
};
