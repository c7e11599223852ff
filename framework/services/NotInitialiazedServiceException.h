/*
 * Defines the error for using a service before its initialization, with the service name in
 * capitals in the message.
 */
#pragma once
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace Velkor::Services {

class NotInitialiazedServiceException : public std::runtime_error {
public:
    explicit NotInitialiazedServiceException(const std::string& serviceName)
        : std::runtime_error("IF YOU WAN'T TO USE " + Upper(serviceName) + " THINK ABOUT INITIALIZING IT BEFORE!") {}

private:
    static std::string Upper(std::string text) {
        // The character goes through unsigned char because toupper is undefined for negative
        // values, which a plain char may hold.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    }
};

}  // namespace Velkor::Services
