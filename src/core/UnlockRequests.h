#pragma once
// Areas newly revealed to the player, for the camera to fly to. Buildings (framework) make the requests and the
// scene's camera focus manager (camera/) serves them, so neither includes the other. A request made while no
// server is up is dropped: a level without a focus manager shows nothing.
class GameObject;

class UnlockRequests {
 public:
  using Server = void (*)(GameObject* area);
  static void Request(GameObject* area);
  // The server takes each request at once, in the order made; null stops serving.
  static void Serve(Server server);
  static Server server();
};
