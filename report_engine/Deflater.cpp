/*
 * Runs each buffer through one zlib stream that is set up once and reset before every use.
 */
#include "report_engine/Deflater.h"

#include <zlib.h>

#include "platform/Errors.h"

namespace report {

Deflater::Deflater(int level) : stream_(new z_stream{}) {
  auto* z = static_cast<z_stream*>(stream_);
  if (deflateInit(z, level) != Z_OK) {
    // The destructor does not run when the constructor throws.
    delete z;
    throw platform::Error(QStringLiteral("Cannot start compression"));
  }
}

Deflater::~Deflater() {
  auto* z = static_cast<z_stream*>(stream_);
  deflateEnd(z);
  delete z;
}

void Deflater::deflate(std::string_view in, std::string& out) {
  auto* z = static_cast<z_stream*>(stream_);
  deflateReset(z);
  // Room for the worst case lets a single Z_FINISH call complete; the unused tail is cut off
  // below.
  out.resize(deflateBound(z, static_cast<uLong>(in.size())));
  z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z->avail_in = static_cast<uInt>(in.size());
  z->next_out = reinterpret_cast<Bytef*>(out.data());
  z->avail_out = static_cast<uInt>(out.size());
  ::deflate(z, Z_FINISH);
  out.resize(out.size() - z->avail_out);
}

}  // namespace report
