# 2D physics on Box2D 2.4 (Debian's libbox2d-dev).
find_package(box2d CONFIG REQUIRED)
target_link_libraries(engine PUBLIC box2d::box2d)
