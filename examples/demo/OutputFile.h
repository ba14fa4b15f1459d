#pragma once

#include <streambuf>
#include <string>

// Where the demo writes data: standard output ("-") or a file, opened when
// the run starts, so that a path that cannot be written fails before the
// work and not after it. Errors carry the system's reason. A regular file
// that was not written and closed whole is removed when its OutputFile goes.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Open(const std::string& path, std::string& error);
  // Writes all of `text`; a file is closed after it, and its close checked.
  bool WriteAndClose(const std::string& text, std::string& error);
  const std::string& Name() const { return _Name; }
  // The errno of the failure that the last error gave; 0 before any.
  int Reason() const { return _Reason; }

 private:
  // Closes a file unwritten and removes it where it is a regular file, so
  // that no part of a failed output is left; standard output, a device or a
  // pipe stays as it is.
  void Abandon();
  bool Fail(std::string& error, const char* what);

  std::string _Name;
  int _Descriptor = -1;
  int _Reason = 0;
  bool _RegularFile = false;
};

// A stream buffer that writes to a file descriptor and keeps the reason of
// its first failed write, which an ostream does not tell.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : _Descriptor(descriptor) {
    setp(_Buffer, _Buffer + sizeof _Buffer);
  }
  // Zero while every write succeeded; else the errno of the first failure.
  int Error() const { return _Error; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int _Descriptor;
  int _Error = 0;
  char _Buffer[1 << 14];
};
