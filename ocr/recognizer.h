// SPDX-License-Identifier: MIT
//
// A picture in, lines of words with their boxes and confidences out. A layout pass reads the
// whole picture, small and turned straight, with Tesseract's own page layout, for Russian and
// English; its blocks that hold an ingredient heading or codes are then cut from the picture,
// each scaled to its own text, turned straight, its light evened, and read as one block twice:
// for Russian and English, and for English alone. Where no such block is found the whole
// picture is read so. Each pass finds codes the others miss. The models stay loaded for the
// recogniser's life; one recogniser serves one thread.
//
// Tesseract lives in a module of its own (korvena-tesseract.so, in libexec/korvena),
// loaded at the first picture: a run that reads only texts loads none of its libraries. A build
// without Tesseract (KORVENA_RECOGNITION off) has the same interface, and Open() says that it
// reads no pictures.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvena::ocr {

// In pixels of the picture as it is shown, its EXIF orientation applied.
struct Box
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Word
{
    std::string text; // UTF-8
    Box box;
    float confidence; // 0 to 100, as Tesseract rates it
};

using Line = std::vector<Word>;

struct Reading
{
    std::vector<std::vector<Line>> passes; // each pass's lines, in its reading order
    int width = 0;
    int height = 0;
    float textHeight = 0; // the usual height of a character, in pixels; 0 when none was seen
    // Whether a block that looks like an ingredient list was found: without one, a reading
    // that found no code is no proof that the label holds none.
    bool ingredientsFound = true;
    // The pass that read the ingredient block itself, -1 when none stands out: where it read
    // too little clearly, a reading that found no code says nothing of the label.
    int blockPass = -1;
};

enum class OpenError
{
    None,
    NoRecognition, // built without Tesseract
    MissingModel,  // a language's model is not installed; `missing` names it
    EngineFailed,  // Tesseract would not start with the models it has
    NoModule,      // the module that holds Tesseract cannot be loaded; `folder` says why
};

struct OpenFailure
{
    OpenError error = OpenError::None;
    std::string language; // "Russian" or "English"
    std::string package;  // the Debian package that installs it
    std::string folder;   // where it was looked for
};

class Recognizer
{
public:
    // Milliseconds one pass may take; what it read by then counts.
    static constexpr int kPassDeadline = 4000;

    // Both models loaded, or nullptr with `failure` saying why.
    static std::unique_ptr<Recognizer> Open(OpenFailure &failure);
    virtual ~Recognizer() = default;

    // False when the bytes are no picture Leptonica decodes.
    virtual bool read(std::span<const unsigned char> bytes, Reading &reading) = 0;
};

// Whether this build reads pictures at all.
bool ReadsPictures();

// Loads the module, once; Open() does so too, but the first call belongs on the main thread,
// before others start: it may set OMP_THREAD_LIMIT, which Tesseract's OpenMP reads as it loads
// (its threads would only compete with one picture per core).
void LoadRecognition();

} // namespace korvena::ocr

// What the module exports: a recogniser, or nullptr with `failure` saying why.
extern "C" korvena::ocr::Recognizer *korvena_open_recognizer(korvena::ocr::OpenFailure *failure);

namespace korvena::ocr {} // namespace korvena::ocr
