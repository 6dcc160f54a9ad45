// Child process of the logger's exit test: starts the poster and a file writer, queues lines and
// leaves through exit() without Dispose or Release.
//   logger_exit_helper <report url> <data folder> <line count>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "game/util/logger_helper.hpp"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string url = argv[1], folder = argv[2];
  const int lines = std::atoi(argv[3]);
  engine::log::setStderrEnabled(false);  // the echo of 200 error lines is noise here
  using klotski::LoggerHelper;
  using klotski::LogWriter;
  LogWriter::SetLocalPathSource([folder] { return folder; });
  LoggerHelper::SetLogWriter(std::make_shared<LogWriter>("log", "exit.txt", LogWriter::FileMode::Append));
  LoggerHelper::SetReportUrl(url);
  LoggerHelper::StartPostError();
  for (int i = 0; i < lines; ++i) LoggerHelper::Error("last words " + std::to_string(i));
  std::exit(0);
}
