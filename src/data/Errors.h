#pragma once
#include <QString>
#include <stdexcept>

// An error the user must act on: carries the French message the top-level handler shows.
class VelmoError : public std::runtime_error {
public:
    explicit VelmoError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// An error of the database engine (missing file, damaged file, bad statement).
class DatabaseError : public VelmoError {
public:
    using VelmoError::VelmoError;
};

// The French text of any exception, for the error box.
QString ErrorText(const std::exception& e);
