/*
 * Registers a sink with the application logger for as long as one object lives and hands back what
 * arrived, as texts or as whole records. The sink's mutex covers both writing and reading, so a
 * test may read while another thread logs.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "observability/app_logger.h"

namespace storage_test {

// Collects the logger's records while alive.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<Sink>()) { tarvano::observability::AppLogger::addSink(sink_); }
  ~LogCapture() { tarvano::observability::AppLogger::removeSink(sink_); }

  std::vector<std::string> messages() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->messages;
  }
  std::vector<tarvano::observability::LogRecord> records() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->records;
  }

 private:
  struct Sink : tarvano::observability::LogSink {
    void write(const tarvano::observability::LogRecord& record) override {
      std::lock_guard lock(mutex);
      // Both vectors grow under one lock, so an index names the same record in each.
      messages.push_back(record.message);
      records.push_back(record);
    }
    mutable std::mutex mutex;
    std::vector<std::string> messages;
    std::vector<tarvano::observability::LogRecord> records;
  };
  std::shared_ptr<Sink> sink_;
};

}  // namespace storage_test
