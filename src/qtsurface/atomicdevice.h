// A write-only QIODevice over an AtomicFile, so that Qt's writers (the PDF engine, image
// encoders) write into it as into any file while every write is checked. Qt's PDF engine
// ignores a device's write errors, and an image encoder that sees one prints its own line;
// so the first failure is kept, later writes are dropped but reported as done, and the
// caller asks Finish() once the writer is through.
#pragma once

#include <QIODevice>
#include <string>

#include "files/atomicfile.h"

namespace lom {

class AtomicFileDevice : public QIODevice {
  public:
    // Opens itself write-only; `file` must be open and outlive the device.
    explicit AtomicFileDevice(AtomicFile& file);
    AtomicFileDevice(const AtomicFileDevice&) = delete;
    AtomicFileDevice& operator=(const AtomicFileDevice&) = delete;

    bool isSequential() const override { return true; }
    // Writes what is still buffered; false when any write failed (the file tells why).
    bool Finish();

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    void WriteBuffer();

    AtomicFile& file_;
    std::string buffer_;  // Qt's writers hand over many small pieces
    bool failed_ = false;
};

}  // namespace lom
