// The lobby-invitation box: the singleton that receives the platform's lobby-join requests and
// keeps the invitations, created and destroyed by the program entry around the application.
#pragma once

class RInvitationBox {
public:
    // Creates the singleton when there is none; false when it cannot be allocated.
    static bool create();
    // Destroys the singleton; nothing without one.
    static void destroy();
    // Null before create and after destroy.
    static RInvitationBox* instance();

private:
    RInvitationBox() = default;
    ~RInvitationBox() = default;
};
