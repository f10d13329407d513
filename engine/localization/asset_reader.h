#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace tarvano::localization {

// Thrown when an asset cannot be read (missing, unreadable, refused path).
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read access to the application's assets. Paths are relative to the assets
// folder and use "/" ("translations/en.json"). The engine reads assets only
// through this interface, so the App decides where they come from.
class AssetReader {
 public:
  virtual ~AssetReader() = default;
  // The asset's bytes as text (UTF-8 expected); throws AssetError.
  virtual std::string readText(const std::string& path) const = 0;
  // Whether the asset can be read, without reading it where the source
  // allows.
  virtual bool exists(const std::string& path) const;
};

// Assets below one folder on disk. Absolute paths and ".." segments are
// refused so a path can never leave the folder.
class FolderAssetReader final : public AssetReader {
 public:
  explicit FolderAssetReader(std::string root);
  std::string readText(const std::string& path) const override;
  bool exists(const std::string& path) const override;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Assets held in memory, for tests.
class MemoryAssetReader final : public AssetReader {
 public:
  MemoryAssetReader() = default;
  explicit MemoryAssetReader(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  void put(const std::string& path, std::string text) { files_[path] = std::move(text); }
  void erase(const std::string& path) { files_.erase(path); }
  std::string readText(const std::string& path) const override;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace tarvano::localization
